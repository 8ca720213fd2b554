; CheckedCall(fn: rcx, matrix: rdx, count: r8, block: r9) -> xmm0
; Calls fn(matrix, count) in the Windows x64 convention with every
; callee-saved register set to a known value, and records what they hold
; after the call, so a test can see that fn kept them.
;
; block: 28 input qwords (rbx rbp rsi rdi r12 r13 r14 r15, then xmm6-xmm15 as
; two qwords each), followed by 28 output qwords in the same order.
; Frame (rsp after the sub): [rsp+0..31] fn's argument area, [rsp+32..191]
; the caller's xmm6-xmm15, [rsp+192] block.

%include "kernels/abi.inc"

GLOBAL_C CheckedCall

%define IN(i)  r10 + 8*(i)
%define OUT(i) r10 + 224 + 8*(i)

CheckedCall:
        push    rbx
        push    rbp
        push    rsi
        push    rdi
        push    r12
        push    r13
        push    r14
        push    r15
        sub     rsp, 200
%assign i 0
%rep 10
        movaps  [rsp+32+16*i], xmm %+ %eval(6+i)
%assign i i+1
%endrep
        mov     [rsp+192], r9

        ; the known values
        mov     r10, r9
        mov     rbx, [IN(0)]
        mov     rbp, [IN(1)]
        mov     rsi, [IN(2)]
        mov     rdi, [IN(3)]
        mov     r12, [IN(4)]
        mov     r13, [IN(5)]
        mov     r14, [IN(6)]
        mov     r15, [IN(7)]
%assign i 0
%rep 10
        movups  xmm %+ %eval(6+i), [IN(8+2*i)]
%assign i i+1
%endrep

        mov     rax, rcx
        mov     rcx, rdx
        mov     rdx, r8
        call    rax

        ; what they hold now
        mov     r10, [rsp+192]
        mov     [OUT(0)], rbx
        mov     [OUT(1)], rbp
        mov     [OUT(2)], rsi
        mov     [OUT(3)], rdi
        mov     [OUT(4)], r12
        mov     [OUT(5)], r13
        mov     [OUT(6)], r14
        mov     [OUT(7)], r15
%assign i 0
%rep 10
        movups  [OUT(8+2*i)], xmm %+ %eval(6+i)
%assign i i+1
%endrep

%assign i 0
%rep 10
        movaps  xmm %+ %eval(6+i), [rsp+32+16*i]
%assign i i+1
%endrep
        add     rsp, 200
        pop     r15
        pop     r14
        pop     r13
        pop     r12
        pop     rdi
        pop     rsi
        pop     rbp
        pop     rbx
        ret
