; The determinant of a float32 matrix with SSE, 32-bit x86.
;
; Calling convention: cdecl. Arguments on the stack, [esp+4] = matrix
; (row-major float32, any 4-byte alignment), [esp+8] = order as an unsigned
; 32-bit count; the caller removes them. Callee-saved: ebx, esi, edi, ebp; no
; vector register needs saving. AsmDeterminantCore returns its result in
; lane 0 of xmm0, AsmDeterminant returns it on the x87 stack.
;
; Method: fixed formulas for orders 2, 3 and 4, expansion along row 0 for
; every other count (n >= 5 and n <= 1). The fixed forms expand the
; instructions of the x86-64 routine (determinantForms.inc), lane for lane,
; so both programs give the same bits; the order-4 form keeps three of its
; vectors in frame slots, as only eight vector registers exist. Stores and
; reloads are exact.
;
; Position-independent: the 32-bit program is linked as a PIE, because Qt's
; libraries ask for position-independent code in everything that uses them.
; Constants are read GOT-relative (the GOT address from a pc thunk), and the
; heap functions are called through the PLT with ebx holding the GOT, as
; i386 PLT entries require; so the link needs no text relocation. On win32
; the same code uses absolute addresses, which base relocations cover.
;
; Linux callers expect a 16-byte aligned stack at every call: both routines
; keep it so when they are entered with it so. Frame slots are read with
; movups, since a Windows caller gives 4-byte alignment only.
;
; The frames, the registers saved in them and every move of esp inside them
; are declared with the FRAME_ and STACK_ macros of frames.inc, which emit the
; unwind tables that debuggers, profilers and C++ exceptions read.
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
; AsmDeterminant(matrix: [esp+4], count: [esp+8]) -> st0
; The public entry: calls the core with the same two arguments and moves its
; float32 result from lane 0 of xmm0 onto the x87 stack, the one value it
; leaves there. Frame (esp after the sub): [esp+0] the result on its way;
; entered at 12 mod 16, the two pushes bring the call to a 16-byte boundary.
; ---------------------------------------------------------------------------
        ROUTINE_ENTRY
        ROUTINE AsmDeterminant
        FRAME_BEGIN AsmDeterminant
        FRAME_ALLOC 4
        STACK_PUSH dword [esp+12]         ; count
        STACK_PUSH dword [esp+12]         ; matrix (one slot further up now)
        call    AsmDeterminantCore
        STACK_ADD 8
        movss   [esp], xmm0
        fld     dword [esp]
        FRAME_RETURN
        FRAME_END
        ROUTINE_END

; ---------------------------------------------------------------------------
; AsmDeterminantCore(matrix: [esp+4], count: [esp+8]) -> xmm0
; Orders 3 and 4 leave the result in all four lanes of xmm0. Every form
; enters through one frame, with sum and sign set before the order is
; tested.
;
; Registers of the fixed forms: ecx matrix, edx GOT (orders 3 and 4).
; Registers of the expansion (callee-saved, so they live across calls):
;   ebx  GOT (for the PLT)   esi  matrix     edi  minor block
; and in the copy loops: eax k, ecx source row, ebp destination, edx the
; word copied.
; ---------------------------------------------------------------------------
%define FRAME       92                    ; entered at 12 mod 16, now 0 mod 16
%define SLOT_V      esp+0                 ; order 4: V and its first product
%define SLOT_W      esp+16                ; order 4: W's first product
%define SLOT_Z      esp+32                ; order 4: Z's first product
%define SUM         esp+48                ; float32
%define SIGN        esp+52                ; float32
%define HEAP        esp+56
%define MINOR_ORDER esp+60                ; n-1
%define COL         esp+64
%define ROW         esp+68
%define SAVED_EBX   72                    ; the callee-saved registers'
%define SAVED_ESI   76                    ; slots, from esp
%define SAVED_EDI   80
%define SAVED_EBP   84
%define ARG_MATRIX  esp+FRAME+4
%define ARG_COUNT   esp+FRAME+8           ; n

        ROUTINE_ENTRY
        ROUTINE AsmDeterminantCore, hidden
        FRAME_BEGIN AsmDeterminantCore
        FRAME_ALLOC FRAME
        ; @count accumulation
        mov     dword [SUM], 0            ; sum := 0.0
        mov     dword [SIGN], 0x3F800000  ; sign := 1.0
        ; @count end
        mov     ecx, [ARG_MATRIX]
        mov     eax, [ARG_COUNT]
        cmp     eax, 4
        je      .order4
        cmp     eax, 3
        je      .order3
        cmp     eax, 2
        je      .order2

; --- expansion along row 0 ---------------------------------------------------
        FRAME_SAVE ebx, SAVED_EBX
        FRAME_SAVE esi, SAVED_ESI
        FRAME_SAVE edi, SAVED_EDI
        FRAME_SAVE ebp, SAVED_EBP
        LOAD_GOT ebx, edx
        mov     esi, ecx
        lea     edx, [eax-1]
        mov     [MINOR_ORDER], edx

        ; @count heap
        ; minor := HeapAlloc(GetProcessHeap(), 0, ((n-1)^2 mod 2^32) * 4);
        ; both are stdcall: they remove their own arguments
        call    PLT(GetProcessHeap)
        mov     [HEAP], eax
        mov     edx, [MINOR_ORDER]
        imul    edx, edx
        shl     edx, 2
        STACK_SUB 4                       ; keeps the call 16-byte aligned
        STACK_PUSH edx
        STACK_PUSH 0
        STACK_PUSH eax
        call    PLT(HeapAlloc)
        STACK_POPPED 12
        STACK_ADD 4
        mov     edi, eax
        ; @count end

        mov     dword [COL], 0            ; col := 0
        ; The column loop and the element loop start on LOOP_HEAD boundaries;
        ; the row loop's head, a few bytes before the element loop's, is left
        ; where it falls: aligned too, it would leave nearly a whole boundary's
        ; padding between the two heads, run once per row.
        LOOP_HEAD
.column:
        mov     eax, [COL]
        cmp     eax, [ARG_COUNT]
        jae     .columnsDone

        ; @count copy
        ; Rows 1..n-1 without column col, copied as raw 32-bit words; the
        ; destination advances by one element per copy, which is
        ; minor[(row-1)*(n-1) + d].
        mov     eax, [ARG_COUNT]
        lea     ecx, [esi+eax*4]          ; row 1
        mov     ebp, edi
        mov     dword [ROW], 1
.row:
        mov     eax, [ROW]
        cmp     eax, [ARG_COUNT]
        jae     .rowsDone
        xor     eax, eax                  ; k := 0
        LOOP_HEAD
.element:
        cmp     eax, [ARG_COUNT]
        jae     .elementsDone
        cmp     eax, [COL]
        je      .skipColumn
        mov     edx, [ecx+eax*4]
        mov     [ebp], edx
        add     ebp, 4
.skipColumn:
        inc     eax
        jmp     .element
.elementsDone:
        mov     eax, [ARG_COUNT]
        lea     ecx, [ecx+eax*4]
        inc     dword [ROW]
        jmp     .row
.rowsDone:
        ; @count end

        ; x := AsmDeterminantCore(minor, n-1)
        mov     eax, [MINOR_ORDER]
        STACK_SUB 8                       ; keeps the call 16-byte aligned
        STACK_PUSH eax
        STACK_PUSH edi
        call    AsmDeterminantCore
        STACK_ADD 16

        ; @count accumulation
        ; sum := x*(a(0,col)*sign) + sum
        mov     eax, [COL]
        movss   xmm1, [esi+eax*4]
        mulss   xmm1, [SIGN]
        mulss   xmm0, xmm1
        addss   xmm0, [SUM]
        movss   [SUM], xmm0
        ; sign := sign*(-1.0)
        movss   xmm1, [SIGN]
        mulss   xmm1, [STATIC(ebx, minusOne)]
        movss   [SIGN], xmm1
        ; @count end

        inc     dword [COL]
        jmp     .column
.columnsDone:

        ; @count heap
        ; HeapFree(heap, 0, minor); the result is sum
        mov     eax, [HEAP]
        STACK_SUB 4                       ; keeps the call 16-byte aligned
        STACK_PUSH edi
        STACK_PUSH 0
        STACK_PUSH eax
        call    PLT(HeapFree)
        STACK_POPPED 12
        STACK_ADD 4
        movss   xmm0, [SUM]
        ; @count end

        FRAME_RESTORE ebx
        FRAME_RESTORE esi
        FRAME_RESTORE edi
        FRAME_RESTORE ebp
        FRAME_RETURN

; --- order 4, three vectors in frame slots ----------------------------------
; mjk = a2j*a3k - a2k*a3j are the 2x2 minors of rows 2-3.
        BRANCH_TARGET
.order4:
        LOAD_GOT edx
        ORDER4_SELECTORS ecx              ; S(R2;...) xmm2-xmm4, S(R3;...) xmm5-xmm7

        ; V = S(R2;1000)*S(R3;2211) - S(R2;2211)*S(R3;1000) = [m12 m02 m01 m01]
        movaps  xmm0, xmm2
        mulps   xmm0, xmm6
        movups  [SLOT_V], xmm0            ; the first product waits
        movaps  xmm1, xmm3
        mulps   xmm1, xmm5
        movups  xmm0, [SLOT_V]
        subps   xmm0, xmm1
        movups  [SLOT_V], xmm0            ; V waits for the 3x3 minors
        ; W = S(R2;1000)*S(R3;3332) - S(R2;3332)*S(R3;1000) = [m13 m03 m03 m02]
        movaps  xmm0, xmm2
        mulps   xmm0, xmm7
        movups  [SLOT_W], xmm0            ; the first product waits
        movaps  xmm1, xmm4
        mulps   xmm1, xmm5
        movups  xmm0, [SLOT_W]
        subps   xmm0, xmm1                ; xmm0 = W
        ; Z = S(R2;2211)*S(R3;3332) - S(R2;3332)*S(R3;2211) = [m23 m23 m13 m12]
        mulps   xmm3, xmm7
        movups  [SLOT_Z], xmm3            ; the first product waits
        mulps   xmm4, xmm6
        movups  xmm3, [SLOT_Z]
        subps   xmm3, xmm4                ; xmm3 = Z

        ; The 3x3 minors of rows 1-3 for a00..a03:
        ; M = S(R1;1000)*Z + (S(R1;3332)*V - S(R1;2211)*W)
        movups  xmm4, [ecx+16]            ; R1 = [a10 a11 a12 a13]
        movaps  xmm1, xmm4
        shufps  xmm1, xmm1, 0x01          ; S(R1;1000)
        movaps  xmm2, xmm4
        shufps  xmm2, xmm2, 0x5A          ; S(R1;2211)
        shufps  xmm4, xmm4, 0xBF          ; S(R1;3332)
        movups  xmm5, [SLOT_V]            ; V
        mulps   xmm1, xmm3                ; S(R1;1000)*Z
        mulps   xmm4, xmm5                ; S(R1;3332)*V
        mulps   xmm2, xmm0                ; S(R1;2211)*W
        subps   xmm4, xmm2
        addps   xmm1, xmm4                ; xmm1 = M = [M0 M1 M2 M3]

        ORDER4_COFACTOR_SUM ecx, edx      ; the determinant in every lane
        FRAME_RETURN

; --- order 3, nine elements, no load past index 8 --------------------------
        BRANCH_TARGET
.order3:
        LOAD_GOT edx
        ORDER3_FORM ecx, edx              ; the determinant in every lane
        FRAME_RETURN

; --- order 2, scalar: a11*a00 - a10*a01 --------------------------------------
        BRANCH_TARGET
.order2:
        ORDER2_FORM ecx
        FRAME_RETURN
        FRAME_END
        ROUTINE_END

; ---------------------------------------------------------------------------
; edxFromPc -> edx: the address of the instruction after the call, the base
; from which LOAD_GOT finds the GOT (elf32 only).
; ---------------------------------------------------------------------------
PC_THUNK edx
