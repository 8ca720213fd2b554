; The determinant of a float32 matrix with SSE, 32-bit x86.
;
; Calling convention: cdecl. Arguments on the stack, [esp+4] = matrix
; (row-major float32, any 4-byte alignment), [esp+8] = order as an unsigned
; 32-bit count; the caller removes them. Callee-saved: ebx, esi, edi, ebp; no
; vector register needs saving. AsmDeterminantCore returns its result in
; lane 0 of xmm0, AsmDeterminant returns it on the x87 stack.
;
; Method: fixed formulas for orders 2, 3 and 4, expansion along row 0 for
; every other count (n >= 5 and n <= 1). The instructions of the fixed forms
; are those of the x86-64 routine, lane for lane, so both programs give the
; same bits; the order-4 form keeps three of its vectors in frame slots, as
; only eight vector registers exist. Stores and reloads are exact.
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

; --- the few differences between object formats ----------------------------
%ifidn __OUTPUT_FORMAT__, win32
  ; cdecl names carry a leading underscore, stdcall names also their
  ; argument bytes.
  %define AsmDeterminant     _AsmDeterminant
  %define AsmDeterminantCore _AsmDeterminantCore
  %define GetProcessHeap     _GetProcessHeap@0
  %define HeapAlloc          _HeapAlloc@12
  %define HeapFree           _HeapFree@12
  %define HEAPCALL(fn) fn
  %define CONST(got, name) name
  %macro LOAD_GOT 1
  %endmacro
  %define CONSTANTS .rdata
%else
  %define HEAPCALL(fn) fn wrt ..plt
  %define CONST(got, name) got + name wrt ..gotoff
  ; %1 := the address of the GOT (edx is overwritten on the way)
  %macro LOAD_GOT 1
        call    pcIntoEdx
        add     edx, _GLOBAL_OFFSET_TABLE_ + $$ - $ wrt ..gotpc
    %ifnidni %1, edx
        mov     %1, edx
    %endif
  %endmacro
  %define CONSTANTS .rodata
  extern _GLOBAL_OFFSET_TABLE_
  section .note.GNU-stack noalloc noexec nowrite progbits
%endif

extern GetProcessHeap
extern HeapAlloc
extern HeapFree

global AsmDeterminant
global AsmDeterminantCore

section CONSTANTS align=16
  ; Row-0 cofactor signs of the order-4 form.
  alternatingSigns: dd 1.0, -1.0, 1.0, -1.0
  ; Row-0 signs of the order-3 form; lane 3 (a10) takes no part.
  order3Signs:      dd 1.0, -1.0, 1.0, 1.0
  ; Fills the lanes of the order-3 partner vectors that the data does not
  ; define: multiplying by 1.0 is exact and cannot trap.
  ones:             dd 1.0, 1.0, 1.0, 1.0
  minusOne:         dd -1.0

section .text

; %1 := the 2x2 minor x3*x0 - x2*x1 of the merged [x0 x1 x2 x3] in %1, spread
; to every lane; %2 is overwritten, %3 addresses the ones vector. The partner
; [1 1 x1 x0] gives the products x2*x1 (lane 2) and x3*x0 (lane 3).
%macro MERGED_MINOR 3
        movaps  %2, %3
        shufps  %2, %1, 0x10              ; [1 1 x1 x0]
        mulps   %2, %1                    ; lane 2 x2*x1, lane 3 x3*x0
        movaps  %1, %2
        shufps  %1, %1, 0xFF
        shufps  %2, %2, 0xAA
        subps   %1, %2                    ; lane 3 - lane 2, in every lane
%endmacro

; ---------------------------------------------------------------------------
; AsmDeterminant(matrix: [esp+4], count: [esp+8]) -> st0
; The public entry: calls the core with the same two arguments and moves its
; float32 result from lane 0 of xmm0 onto the x87 stack, the one value it
; leaves there. Frame (esp after the sub): [esp+0] the result on its way;
; entered at 12 mod 16, the two pushes bring the call to a 16-byte boundary.
; ---------------------------------------------------------------------------
AsmDeterminant:
        sub     esp, 4
        push    dword [esp+12]            ; count
        push    dword [esp+12]            ; matrix (one slot further up now)
        call    AsmDeterminantCore
        add     esp, 8
        movss   [esp], xmm0
        fld     dword [esp]
        add     esp, 4
        ret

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
%define SAVED_EBX   esp+72
%define SAVED_ESI   esp+76
%define SAVED_EDI   esp+80
%define SAVED_EBP   esp+84
%define ARG_MATRIX  esp+FRAME+4
%define ARG_COUNT   esp+FRAME+8           ; n

AsmDeterminantCore:
        sub     esp, FRAME
        mov     dword [SUM], 0            ; sum := 0.0
        mov     dword [SIGN], 0x3F800000  ; sign := 1.0
        mov     ecx, [ARG_MATRIX]
        mov     eax, [ARG_COUNT]
        cmp     eax, 4
        je      .order4
        cmp     eax, 3
        je      .order3
        cmp     eax, 2
        je      .order2

; --- expansion along row 0 ---------------------------------------------------
        mov     [SAVED_EBX], ebx
        mov     [SAVED_ESI], esi
        mov     [SAVED_EDI], edi
        mov     [SAVED_EBP], ebp
        LOAD_GOT ebx
        mov     esi, ecx
        lea     edx, [eax-1]
        mov     [MINOR_ORDER], edx

        ; minor := HeapAlloc(GetProcessHeap(), 0, ((n-1)^2 mod 2^32) * 4);
        ; both are stdcall: they remove their own arguments
        call    HEAPCALL(GetProcessHeap)
        mov     [HEAP], eax
        mov     edx, [MINOR_ORDER]
        imul    edx, edx
        shl     edx, 2
        sub     esp, 4                    ; keeps the call 16-byte aligned
        push    edx
        push    0
        push    eax
        call    HEAPCALL(HeapAlloc)
        add     esp, 4
        mov     edi, eax

        mov     dword [COL], 0            ; col := 0
.column:
        mov     eax, [COL]
        cmp     eax, [ARG_COUNT]
        jae     .columnsDone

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

        ; x := AsmDeterminantCore(minor, n-1)
        mov     eax, [MINOR_ORDER]
        sub     esp, 8                    ; keeps the call 16-byte aligned
        push    eax
        push    edi
        call    AsmDeterminantCore
        add     esp, 16

        ; sum := x*(a(0,col)*sign) + sum
        mov     eax, [COL]
        movss   xmm1, [esi+eax*4]
        mulss   xmm1, [SIGN]
        mulss   xmm0, xmm1
        addss   xmm0, [SUM]
        movss   [SUM], xmm0
        ; sign := sign*(-1.0)
        movss   xmm1, [SIGN]
        mulss   xmm1, [CONST(ebx, minusOne)]
        movss   [SIGN], xmm1

        inc     dword [COL]
        jmp     .column
.columnsDone:

        ; HeapFree(heap, 0, minor); the result is sum
        mov     eax, [HEAP]
        sub     esp, 4                    ; keeps the call 16-byte aligned
        push    edi
        push    0
        push    eax
        call    HEAPCALL(HeapFree)
        add     esp, 4
        movss   xmm0, [SUM]

        mov     ebx, [SAVED_EBX]
        mov     esi, [SAVED_ESI]
        mov     edi, [SAVED_EDI]
        mov     ebp, [SAVED_EBP]
        add     esp, FRAME
        ret

; --- order 4, three vectors in frame slots ----------------------------------
; mjk = a2j*a3k - a2k*a3j are the 2x2 minors of rows 2-3.
.order4:
        LOAD_GOT edx
        movups  xmm0, [ecx+32]            ; R2 = [a20 a21 a22 a23]
        movups  xmm1, [ecx+48]            ; R3 = [a30 a31 a32 a33]

        ; Row 2 and row 3 through the selectors 1000, 2211, 3332.
        movaps  xmm2, xmm0
        shufps  xmm2, xmm2, 0x01          ; xmm2 = S(R2;1000) = [a21 a20 a20 a20]
        movaps  xmm3, xmm0
        shufps  xmm3, xmm3, 0x5A          ; xmm3 = S(R2;2211) = [a22 a22 a21 a21]
        movaps  xmm4, xmm0
        shufps  xmm4, xmm4, 0xBF          ; xmm4 = S(R2;3332) = [a23 a23 a23 a22]
        movaps  xmm5, xmm1
        shufps  xmm5, xmm5, 0x01          ; xmm5 = S(R3;1000)
        movaps  xmm6, xmm1
        shufps  xmm6, xmm6, 0x5A          ; xmm6 = S(R3;2211)
        movaps  xmm7, xmm1
        shufps  xmm7, xmm7, 0xBF          ; xmm7 = S(R3;3332)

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

        ; P = (R0*[1 -1 1 -1])*M, the signed row-0 cofactor terms
        movups  xmm0, [ecx]               ; R0 = [a00 a01 a02 a03]
        mulps   xmm0, [CONST(edx, alternatingSigns)]
        mulps   xmm0, xmm1                ; xmm0 = P

        ; Across the lanes: (P1 + P3) + (P0 + P2)
        shufps  xmm1, xmm0, 0x40          ; A = [M0 M0 P0 P1]
        addps   xmm1, xmm0                ; A2 = P0+P2, A3 = P1+P3
        shufps  xmm0, xmm1, 0x30          ; B = [P0 P0 A3 A0]
        addps   xmm0, xmm1                ; B2 = A3 + A2
        shufps  xmm0, xmm0, 0xAA          ; the determinant in every lane
        add     esp, FRAME
        ret

; --- order 3, nine elements, no load past index 8 --------------------------
; Each 2x2 minor of rows 1-2 is merged into [x0 x1 x2 x3] from overlapping
; loads and taken by MERGED_MINOR.
.order3:
        LOAD_GOT edx
        ; C0 = a22*a11 - a21*a12 from [a11 a12 a21 a22]
        movups  xmm0, [ecx+16]            ; [a11 a12 a20 a21]
        movsd   xmm1, [ecx+28]            ; [a21 a22 0 0]
        shufps  xmm0, xmm1, 0x44          ; [a11 a12 a21 a22]
        MERGED_MINOR xmm0, xmm1, {[CONST(edx, ones)]}  ; xmm0 = C0 in every lane

        ; C1 = a22*a10 - a20*a12 from [a10 a12 a20 a22]
        movups  xmm1, [ecx+12]            ; [a10 a11 a12 a20]
        movups  xmm2, [ecx+20]            ; [a12 a20 a21 a22]
        shufps  xmm1, xmm2, 0xD8          ; [a10 a12 a20 a22]
        MERGED_MINOR xmm1, xmm2, {[CONST(edx, ones)]}  ; xmm1 = C1 in every lane

        ; C2 = a21*a10 - a20*a11 from [a10 a11 a20 a21]
        movups  xmm2, [ecx+12]            ; [a10 a11 a12 a20]
        movsd   xmm3, [ecx+24]            ; [a20 a21 0 0]
        shufps  xmm2, xmm3, 0x44          ; [a10 a11 a20 a21]
        MERGED_MINOR xmm2, xmm3, {[CONST(edx, ones)]}  ; xmm2 = C2 in every lane

        ; K = [C0 C1 C2 C2]; Q = X*K with X = [a00 a01 a02 a10]*[1 -1 1 1]
        unpckhps xmm0, xmm1               ; [C0 C1 C0 C1]
        shufps  xmm0, xmm2, 0x04          ; K = [C0 C1 C2 C2]
        movups  xmm3, [ecx]               ; [a00 a01 a02 a10]
        mulps   xmm3, [CONST(edx, order3Signs)] ; X
        mulps   xmm3, xmm0                ; Q = [a00*C0 -a01*C1 a02*C2 a10*C2]

        ; (Q2 + Q0) + Q1; the high lanes of the zeroed register keep the
        ; discarded sums exact.
        xorps   xmm0, xmm0
        movhlps xmm0, xmm3                ; [Q2 Q3 0 0]
        addps   xmm0, xmm3                ; lane 0 Q2+Q0
        shufps  xmm3, xmm3, 0x55          ; Q1
        addss   xmm0, xmm3                ; (Q2+Q0) + Q1
        shufps  xmm0, xmm0, 0x00          ; the determinant in every lane
        add     esp, FRAME
        ret

; --- order 2, scalar: a11*a00 - a10*a01 --------------------------------------
.order2:
        movss   xmm0, [ecx+12]
        mulss   xmm0, [ecx]
        movss   xmm1, [ecx+8]
        mulss   xmm1, [ecx+4]
        subss   xmm0, xmm1
        add     esp, FRAME
        ret

%ifnidn __OUTPUT_FORMAT__, win32
; ---------------------------------------------------------------------------
; pcIntoEdx -> edx: the address of the instruction after the call, the base
; from which LOAD_GOT finds the GOT.
; ---------------------------------------------------------------------------
pcIntoEdx:
        mov     edx, [esp]
        ret
%endif
