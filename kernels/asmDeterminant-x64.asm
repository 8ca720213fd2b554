; The determinant of a float32 matrix with SSE, x86-64.
;
; Calling convention: Windows x64 on every OS (the C++ side declares the
; routines ms_abi on Linux). Arguments rcx = matrix (row-major float32, any
; 4-byte alignment), rdx = order as an unsigned 64-bit count; result in lane 0
; of xmm0. Callee-saved: rbx, rbp, rsi, rdi, r12-r15, xmm6-xmm15; the caller
; leaves 32 bytes of argument area above the return address.
;
; Method: fixed formulas for orders 2, 3 and 4, expansion along row 0 for
; every other count (n >= 5 and n <= 1). The float operations are those of the
; compiled kernel, in the order noted at each step, so order 2 gives the same
; bits and orders 3 and 4 differ only by their order of additions.
;
; Position-independent: RIP-relative constants, heap calls through the PLT.
; The constants and the fixed forms are those of determinantForms.inc, which
; the 32-bit routine expands as well; this file holds the frames, the
; order-4 register allocation and the expansion.
;
; The bench's markers: bench/studies/instructions/instructions.py counts the
; instructions between a line "; @count copy", "; @count accumulation" or
; "; @count heap" and the next "; @count end" as building the minors, the
; sum and sign updates or the heap's calls; from the label .order4 on as the
; fixed forms; the rest, from the ROUTINE AsmDeterminant line on, as entry
; and exit of each call. No other comment classifies anything.

%include "kernels/determinantForms.inc"

HEAP_ROUTINES

GLOBAL_C AsmDeterminant
GLOBAL_C AsmDeterminantCore

DETERMINANT_CONSTANTS

; ---------------------------------------------------------------------------
; AsmDeterminant(matrix: rcx, count: rdx) -> xmm0
; The public entry: the core overwrites xmm6-xmm10, which this convention
; asks a callee to keep, so they are saved here around one call to the core.
; Frame (rsp after the sub): [rsp+0..31] the core's argument area,
; [rsp+32..111] xmm6-xmm10, 8 bytes of padding to 16-byte alignment.
; ---------------------------------------------------------------------------
        ROUTINE_ENTRY
        ROUTINE AsmDeterminant
        FRAME_BEGIN AsmDeterminant
        FRAME_ALLOC 120
        FRAME_SAVE_XMM xmm6, 32
        FRAME_SAVE_XMM xmm7, 48
        FRAME_SAVE_XMM xmm8, 64
        FRAME_SAVE_XMM xmm9, 80
        FRAME_SAVE_XMM xmm10, 96
        call    AsmDeterminantCore        ; rcx, rdx passed on unchanged
        FRAME_EPILOGUE
        ret
        FRAME_END
        ROUTINE_END

; ---------------------------------------------------------------------------
; AsmDeterminantCore(matrix: rcx, count: rdx) -> xmm0
; Orders 3 and 4 leave the result in all four lanes of xmm0.
;
; Registers of the expansion (callee-saved, so they live across calls):
;   rbx  matrix            rsi  n               r14  n-1, the minor's order
;   rdi  minor block       r12  heap handle     r13  col
; Frame of the expansion (rsp after the sub): [rsp+0..31] argument area of
; the calls it makes, [rsp+32] sum, [rsp+36] sign (float32).
; ---------------------------------------------------------------------------
        ROUTINE_ENTRY
        ROUTINE AsmDeterminantCore, hidden
        cmp     rdx, 4
        je      .order4
        cmp     rdx, 3
        je      .order3
        cmp     rdx, 2
        je      .order2

; --- expansion along row 0 ---------------------------------------------------
; The one frame of the routine: the forms of orders 2 to 4 below and the
; tests above leave rsp alone.
.expansion:
        FRAME_BEGIN .expansion
        FRAME_PUSH rbx
        FRAME_PUSH rsi
        FRAME_PUSH rdi
        FRAME_PUSH r12
        FRAME_PUSH r13
        FRAME_PUSH r14
        FRAME_ALLOC 40                    ; rsp is now 16-byte aligned
        mov     rbx, rcx
        mov     rsi, rdx
        lea     r14, [rdx-1]
        ; @count accumulation
        mov     dword [rsp+32], 0         ; sum := 0.0
        mov     dword [rsp+36], 0x3F800000 ; sign := 1.0
        ; @count end

        ; @count heap
        ; minor := HeapAlloc(GetProcessHeap(), 0, ((n-1)^2 mod 2^64) * 4)
        call    PLT(GetProcessHeap)
        mov     r12, rax
        mov     rcx, rax
        xor     edx, edx
        mov     r8, r14
        imul    r8, r8
        shl     r8, 2
        call    PLT(HeapAlloc)
        mov     rdi, rax
        ; @count end

        xor     r13d, r13d                ; col := 0
        ; The column loop and the element loop start on LOOP_HEAD boundaries;
        ; the row loop's head, a few bytes before the element loop's, is left
        ; where it falls: aligned too, it would leave nearly a whole boundary's
        ; padding between the two heads, run once per row.
        LOOP_HEAD
.column:
        cmp     r13, rsi
        jae     .columnsDone

        ; @count copy
        ; Rows 1..n-1 without column col, copied as raw 32-bit words; the
        ; destination advances by one element per copy, which is
        ; minor[(row-1)*(n-1) + d].
        ; r8 = source row, r9 = destination, r10 = row, rax = k
        lea     r8, [rbx+rsi*4]
        mov     r9, rdi
        mov     r10d, 1
.row:
        cmp     r10, rsi
        jae     .rowsDone
        xor     eax, eax
        LOOP_HEAD
.element:
        cmp     rax, rsi
        jae     .elementsDone
        cmp     rax, r13
        je      .skipColumn
        mov     edx, [r8+rax*4]
        mov     [r9], edx
        add     r9, 4
.skipColumn:
        inc     rax
        jmp     .element
.elementsDone:
        lea     r8, [r8+rsi*4]
        inc     r10
        jmp     .row
.rowsDone:
        ; @count end

        ; x := AsmDeterminantCore(minor, n-1)
        mov     rcx, rdi
        mov     rdx, r14
        call    AsmDeterminantCore

        ; @count accumulation
        ; sum := x*(a(0,col)*sign) + sum
        movss   xmm1, [rbx+r13*4]
        mulss   xmm1, [rsp+36]
        mulss   xmm0, xmm1
        addss   xmm0, [rsp+32]
        movss   [rsp+32], xmm0
        ; sign := sign*(-1.0)
        movss   xmm1, [rsp+36]
        mulss   xmm1, [minusOne]
        movss   [rsp+36], xmm1
        ; @count end

        inc     r13
        jmp     .column
.columnsDone:

        ; @count heap
        ; HeapFree(heap, 0, minor); the result is sum
        mov     rcx, r12
        xor     edx, edx
        mov     r8, rdi
        call    PLT(HeapFree)
        movss   xmm0, [rsp+32]
        ; @count end

        FRAME_EPILOGUE
        ret
        FRAME_END

; --- order 4, in registers ---------------------------------------------------
; mjk = a2j*a3k - a2k*a3j are the 2x2 minors of rows 2-3.
        BRANCH_TARGET
.order4:
        ORDER4_SELECTORS rcx              ; S(R2;...) xmm2-xmm4, S(R3;...) xmm5-xmm7

        ; V = S(R2;1000)*S(R3;2211) - S(R2;2211)*S(R3;1000) = [m12 m02 m01 m01]
        movaps  xmm8, xmm2
        mulps   xmm8, xmm6
        movaps  xmm9, xmm3
        mulps   xmm9, xmm5
        subps   xmm8, xmm9                ; xmm8 = V
        ; W = S(R2;1000)*S(R3;3332) - S(R2;3332)*S(R3;1000) = [m13 m03 m03 m02]
        movaps  xmm9, xmm2
        mulps   xmm9, xmm7
        movaps  xmm10, xmm4
        mulps   xmm10, xmm5
        subps   xmm9, xmm10               ; xmm9 = W
        ; Z = S(R2;2211)*S(R3;3332) - S(R2;3332)*S(R3;2211) = [m23 m23 m13 m12]
        mulps   xmm3, xmm7
        mulps   xmm4, xmm6
        subps   xmm3, xmm4                ; xmm3 = Z

        ; The 3x3 minors of rows 1-3 for a00..a03:
        ; M = S(R1;1000)*Z + (S(R1;3332)*V - S(R1;2211)*W)
        movups  xmm0, [rcx+16]            ; R1 = [a10 a11 a12 a13]
        movaps  xmm1, xmm0
        shufps  xmm1, xmm1, 0x01          ; S(R1;1000)
        movaps  xmm2, xmm0
        shufps  xmm2, xmm2, 0x5A          ; S(R1;2211)
        shufps  xmm0, xmm0, 0xBF          ; S(R1;3332)
        mulps   xmm1, xmm3                ; S(R1;1000)*Z
        mulps   xmm0, xmm8                ; S(R1;3332)*V
        mulps   xmm2, xmm9                ; S(R1;2211)*W
        subps   xmm0, xmm2
        addps   xmm1, xmm0                ; xmm1 = M = [M0 M1 M2 M3]

        ORDER4_COFACTOR_SUM rcx, rip      ; the determinant in every lane
        ret

; --- order 3, nine elements, no load past index 8 --------------------------
        BRANCH_TARGET
.order3:
        ORDER3_FORM rcx, rip              ; the determinant in every lane
        ret

; --- order 2, scalar: a11*a00 - a10*a01 --------------------------------------
        BRANCH_TARGET
.order2:
        ORDER2_FORM rcx
        ret
        ROUTINE_END
