; CheckedCall(fn: rcx, matrix: rdx, count: r8, block: r9) -> xmm0
; Calls fn(matrix, count) in the Windows x64 convention with every
; callee-saved register set to a known value, and records what they hold
; after the call, so a test can see that fn kept them. The 1024 bytes of this
; frame above fn's argument area are filled with a pattern before the call
; and copied out after it, so a test can see whether fn wrote into its
; caller's stack.
;
; block (qwords): [0..27] the values to set (rbx rbp rsi rdi r12 r13 r14 r15,
; then xmm6-xmm15 as two qwords each), [28..55] what they hold after the call
; in the same order, [56] the pattern, [57..184] the 1024 pattern bytes as
; the call left them.
; Frame (rsp after the sub): [rsp+0..31] fn's argument area, [rsp+32..1055]
; the pattern, [rsp+1056..1215] the caller's xmm6-xmm15, [rsp+1216] block.
;
; Registers: r11 fn until the call; r10 block; rax, rcx, rsi, rdi for the
; fill and the copy.

%include "platform/asm/frames.inc"

GLOBAL_C CheckedCall

%define IN(i)  r10 + 8*(i)
%define OUT(i) r10 + 224 + 8*(i)
%define PATTERN       r10 + 448
%define STACK_AFTER   r10 + 456
%define STACK_AT      rsp + 32
%define STACK_QWORDS  128
%define SAVED_XMM     rsp + 1056
%define SAVED_BLOCK   rsp + 1216

CheckedCall:
        push    rbx
        push    rbp
        push    rsi
        push    rdi
        push    r12
        push    r13
        push    r14
        push    r15
        sub     rsp, 1224
%assign i 0
%rep 10
        movaps  [SAVED_XMM+16*i], xmm %+ %eval(6+i)
%assign i i+1
%endrep
        mov     [SAVED_BLOCK], r9
        mov     r10, r9
        mov     r11, rcx

        ; the pattern over the 1024 bytes above fn's argument area
        mov     rax, [PATTERN]
        lea     rdi, [STACK_AT]
        mov     ecx, STACK_QWORDS
        cld
        rep stosq
        mov     rax, r11                  ; no register holds the pattern

        ; the known values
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

        mov     rcx, rdx
        mov     rdx, r8
        call    r11

        ; what they hold now
        mov     r10, [SAVED_BLOCK]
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

        ; the 1024 bytes as fn left them
        lea     rsi, [STACK_AT]
        lea     rdi, [STACK_AFTER]
        mov     ecx, STACK_QWORDS
        cld
        rep movsq

%assign i 0
%rep 10
        movaps  xmm %+ %eval(6+i), [SAVED_XMM+16*i]
%assign i i+1
%endrep
        add     rsp, 1224
        pop     r15
        pop     r14
        pop     r13
        pop     r12
        pop     rdi
        pop     rsi
        pop     rbp
        pop     rbx
        ret
