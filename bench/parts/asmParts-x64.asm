; The vector routine's expansion with one thing changed at a time, for the
; bench's parts (bench/parts/split.h), x86-64: kernels/asmDeterminant-x64.asm
; with the same order-4 form (its instructions, from determinantForms.inc and
; the same register allocation), the same accumulation and the same calls,
; assembled once per variant with these switches (bench/CMakeLists.txt):
;
;   PARTS_VARIANT  the routines' names: AsmParts<variant> (the entry, which
;                  keeps xmm6-xmm10 as AsmDeterminant does) and
;                  AsmParts<variant>Core
;   PARTS_SPACED   1: an order-5 level copies its five order-4 minors into
;                  five blocks before it evaluates any, so that no form reads
;                  a row whose stores are still on their way to the cache
;                  (0: copy, evaluate, copy, ..., as the routine does)
;   PARTS_COPY     PARTS_ELEMENTS: the routine's copy, one 4-byte element a
;                  turn; PARTS_PIECES: each minor row written 16 bytes at a
;                  time (one store per row of an order-4 minor); PARTS_NONE:
;                  no copy (the minors keep what the blocks held)
;   PARTS_LEAF     1: the order-4 minors evaluated by a call of the core, as
;                  in the routine; 0: no call, 0.0 in their place
;   PARTS_LEAVES   defined: also AsmPartsLeaves, the core's order-4 call on
;                  minors in memory, one after another
;
; Every variant takes its blocks from the bench's bare heap (bench/bareHeap.h)
; through the routine's three calls, made as the routine makes them. With
; PARTS_LEAF 1 and PARTS_COPY not PARTS_NONE a variant gives the routine's
; bits (the bench checks it before timing).
;
; Calling convention, registers and frames as in the routine: Windows x64 on
; every OS; rcx = matrix (row-major float32; the 16-byte copies read up to
; 12 bytes past a row and write up to 12 past a minor, so the matrix needs
; that much room after it), rdx = order; result in lane 0 of xmm0.
; Registers of the expansion:
;   rbx  matrix            rsi  n               r14  n-1, the minor's order
;   rdi  minor block       r12  heap handle         r15  the minor being
;   r13  col                                        spaced (PARTS_SPACED)
; Frame of the expansion: [rsp+0..31] argument area, [rsp+32] sum, [rsp+36]
; sign (float32); r15 is saved only when spaced.

%include "bench/parts/asmParts.inc"

; COPY_MINOR destination: rows 1..n-1 without column col (r13) into the
; block at destination; rax, rdx, r8-r10 and xmm0-xmm5 are overwritten.
%macro COPY_MINOR 1
  %if PARTS_COPY == PARTS_ELEMENTS
        ; The routine's copy: raw 32-bit words, the destination advancing by
        ; one element per copy. r8 = source row, r9 = destination, r10 = row,
        ; rax = k
        lea     r8, [rbx+rsi*4]
        mov     r9, %1
        mov     r10d, 1
%%row:
        cmp     r10, rsi
        jae     %%rowsDone
        xor     eax, eax
        LOOP_HEAD
%%element:
        cmp     rax, rsi
        jae     %%elementsDone
        cmp     rax, r13
        je      %%skipColumn
        mov     edx, [r8+rax*4]
        mov     [r9], edx
        add     r9, 4
%%skipColumn:
        inc     rax
        jmp     %%element
%%elementsDone:
        lea     r8, [r8+rsi*4]
        inc     r10
        jmp     %%row
%%rowsDone:
  %elif PARTS_COPY == PARTS_PIECES
        ; Four elements a turn: lane i of the piece at k is source element
        ; k+i left of col and k+i+1 from col on, chosen by a lane mask.
        ; r8 = source row, r9 = destination row, r10 = rows left, rax = k;
        ; xmm4 = col-1 and xmm5 = [k k+1 k+2 k+3] as integers, xmm3 = 4s
        lea     r8, [rbx+rsi*4]
        mov     r9, %1
        mov     r10, r14
        lea     eax, [r13-1]
        movd    xmm4, eax
        pshufd  xmm4, xmm4, 0x00
        movdqa  xmm3, [rel laneFour]
        test    r10, r10
        jz      %%rowsDone
%%row:
        xor     eax, eax
        movdqa  xmm5, [rel laneIndex]
        LOOP_HEAD
%%piece:
        movups  xmm0, [r8+rax*4]          ; source k..k+3
        movups  xmm1, [r8+rax*4+4]        ; source k+1..k+4
        movdqa  xmm2, xmm5
        pcmpgtd xmm2, xmm4                ; the lanes at or right of col
        andps   xmm1, xmm2
        andnps  xmm2, xmm0
        orps    xmm1, xmm2
        movups  [r9+rax*4], xmm1          ; one store for the four
        paddd   xmm5, xmm3
        add     rax, 4
        cmp     rax, r14
        jb      %%piece
        lea     r8, [r8+rsi*4]
        lea     r9, [r9+r14*4]
        dec     r10
        jnz     %%row
%%rowsDone:
  %endif
%endmacro

; LEAF minor: xmm0 := the determinant of the minor of order n-1 at minor
; (rcx, rdx are overwritten); without leaves 0.0 for an order-4 minor.
%macro LEAF 1
  %if PARTS_LEAF == 0
        cmp     r14, 4
        jne     %%call
        xorps   xmm0, xmm0
        jmp     %%done
  %endif
%%call:
        mov     rcx, %1
        mov     rdx, r14
        call    CORE
%%done:
%endmacro

; sum := x*(a(0,col)*sign) + sum, sign := sign*(-1.0), as the routine does.
%macro ACCUMULATE 0
        movss   xmm1, [rbx+r13*4]
        mulss   xmm1, [rsp+36]
        mulss   xmm0, xmm1
        addss   xmm0, [rsp+32]
        movss   [rsp+32], xmm0
        movss   xmm1, [rsp+36]
        mulss   xmm1, [minusOne]
        movss   [rsp+36], xmm1
%endmacro

; ---------------------------------------------------------------------------
; The entry: xmm6-xmm10 saved around one call to the core, as AsmDeterminant.
; ---------------------------------------------------------------------------
        ROUTINE_ENTRY
        ROUTINE %[ENTRY]
        FRAME_BEGIN %[ENTRY]
        FRAME_ALLOC 120
        FRAME_SAVE_XMM xmm6, 32
        FRAME_SAVE_XMM xmm7, 48
        FRAME_SAVE_XMM xmm8, 64
        FRAME_SAVE_XMM xmm9, 80
        FRAME_SAVE_XMM xmm10, 96
        call    CORE
        FRAME_EPILOGUE
        ret
        FRAME_END
        ROUTINE_END

; ---------------------------------------------------------------------------
; The core (matrix: rcx, count: rdx) -> xmm0.
; ---------------------------------------------------------------------------
        ROUTINE_ENTRY
        ROUTINE %[CORE], hidden
        cmp     rdx, 4
        je      .order4
        cmp     rdx, 3
        je      .order3
        cmp     rdx, 2
        je      .order2

.expansion:
        FRAME_BEGIN .expansion
        FRAME_PUSH rbx
        FRAME_PUSH rsi
        FRAME_PUSH rdi
        FRAME_PUSH r12
        FRAME_PUSH r13
        FRAME_PUSH r14
%if PARTS_SPACED
        FRAME_PUSH r15
        FRAME_ALLOC 48                    ; rsp is now 16-byte aligned
%else
        FRAME_ALLOC 40
%endif
        mov     rbx, rcx
        mov     rsi, rdx
        lea     r14, [rdx-1]
        mov     dword [rsp+32], 0  ; sum := 0.0
        mov     dword [rsp+36], 0x3F800000 ; sign := 1.0

        ; minor := HeapAlloc(GetProcessHeap(), 0, (n-1)^2*4), the bare heap's;
        ; five blocks of 16 floats when spaced
        call    PLT(BareGetProcessHeap)
        mov     r12, rax
        mov     rcx, rax
        xor     edx, edx
        mov     r8, r14
        imul    r8, r8
        shl     r8, 2
%if PARTS_SPACED
        cmp     rsi, 5
        jne     .sized
        mov     r8d, 5*64
.sized:
%endif
        call    PLT(BareHeapAlloc)
        mov     rdi, rax

%if PARTS_SPACED
        cmp     rsi, 5
        je      .spaced
%endif
        xor     r13d, r13d                ; col := 0
        LOOP_HEAD
.column:
        cmp     r13, rsi
        jae     .columnsDone
        COPY_MINOR rdi
        LEAF    rdi
        ACCUMULATE
        inc     r13
        jmp     .column

%if PARTS_SPACED
        ; Order 5: the five minors first, minor col at rdi + 64*col, then
        ; the five leaves.
.spaced:
        xor     r13d, r13d
        mov     r15, rdi
        LOOP_HEAD
.copies:
        COPY_MINOR r15
        add     r15, 64
        inc     r13
        cmp     r13, 5
        jb      .copies
        xor     r13d, r13d
        mov     r15, rdi
        LOOP_HEAD
.leaves:
        LEAF    r15
        ACCUMULATE
        add     r15, 64
        inc     r13
        cmp     r13, 5
        jb      .leaves
%endif
.columnsDone:
        mov     rcx, r12
        xor     edx, edx
        mov     r8, rdi
        call    PLT(BareHeapFree)
        movss   xmm0, [rsp+32]
        FRAME_EPILOGUE
        ret
        FRAME_END

; --- order 4, in registers: the routine's instructions ---------------------
        BRANCH_TARGET
.order4:
        ORDER4_SELECTORS rcx
        movaps  xmm8, xmm2
        mulps   xmm8, xmm6
        movaps  xmm9, xmm3
        mulps   xmm9, xmm5
        subps   xmm8, xmm9                ; V
        movaps  xmm9, xmm2
        mulps   xmm9, xmm7
        movaps  xmm10, xmm4
        mulps   xmm10, xmm5
        subps   xmm9, xmm10               ; W
        mulps   xmm3, xmm7
        mulps   xmm4, xmm6
        subps   xmm3, xmm4                ; Z
        movups  xmm0, [rcx+16]            ; R1
        movaps  xmm1, xmm0
        shufps  xmm1, xmm1, 0x01
        movaps  xmm2, xmm0
        shufps  xmm2, xmm2, 0x5A
        shufps  xmm0, xmm0, 0xBF
        mulps   xmm1, xmm3
        mulps   xmm0, xmm8
        mulps   xmm2, xmm9
        subps   xmm0, xmm2
        addps   xmm1, xmm0                ; M
        ORDER4_COFACTOR_SUM rcx, rip
        ret

        BRANCH_TARGET
.order3:
        ORDER3_FORM rcx, rip
        ret

        BRANCH_TARGET
.order2:
        ORDER2_FORM rcx
        ret
        ROUTINE_END

%ifdef PARTS_LEAVES
; ---------------------------------------------------------------------------
; AsmPartsLeaves(minors: rcx, count: rdx) -> xmm0: the core on count order-4
; minors 64 bytes apart, one call each; the last one's determinant.
; Frame: [rsp+0..31] argument area, [rsp+32..111] xmm6-xmm10.
; ---------------------------------------------------------------------------
        ROUTINE_ENTRY
        ROUTINE AsmPartsLeaves
        FRAME_BEGIN AsmPartsLeaves
        FRAME_PUSH rbx
        FRAME_PUSH rsi
        FRAME_ALLOC 120
        FRAME_SAVE_XMM xmm6, 32
        FRAME_SAVE_XMM xmm7, 48
        FRAME_SAVE_XMM xmm8, 64
        FRAME_SAVE_XMM xmm9, 80
        FRAME_SAVE_XMM xmm10, 96
        mov     rbx, rcx
        mov     rsi, rdx
        xorps   xmm0, xmm0
        test    rsi, rsi
        jz      .done
        LOOP_HEAD
.leaf:
        mov     rcx, rbx
        mov     edx, 4
        call    CORE
        add     rbx, 64
        dec     rsi
        jnz     .leaf
.done:
        FRAME_EPILOGUE
        ret
        FRAME_END
        ROUTINE_END
%endif
