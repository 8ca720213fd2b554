; The vector routine's expansion with one thing changed at a time, for the
; bench's parts (bench/parts/split.h), 32-bit x86: kernels/asmDeterminant-x86.asm
; with the same order-4 form (its instructions and frame slots), the same
; accumulation and the same calls, assembled once per variant with the
; switches that bench/parts/asmParts-x64.asm describes (PARTS_VARIANT,
; PARTS_SPACED, PARTS_COPY, PARTS_LEAF, PARTS_LEAVES); every variant takes
; its blocks from the bench's bare heap (bench/bareHeap.h) through the
; routine's three calls.
;
; Calling convention, registers and frames as in the routine: cdecl,
; [esp+4] = matrix (with room for 12 bytes read past its end), [esp+8] =
; order; the core returns in lane 0 of xmm0, the entry on the x87 stack.
; Registers of the expansion: ebx GOT, esi matrix, edi minor block; in the
; copies eax, ecx source row, ebp destination, edx; in the spaced leaves ebp
; the minor.

%include "bench/parts/asmParts.inc"
%if ABI_ELF
extern edxFromPc                          ; LOAD_GOT's thunk, the routine's
%endif

%define FRAME       92                    ; entered at 12 mod 16, now 0 mod 16
%define SLOT_V      esp+0
%define SLOT_W      esp+16
%define SLOT_Z      esp+32
%define SUM         esp+48
%define SIGN        esp+52
%define HEAP        esp+56
%define MINOR_ORDER esp+60                ; n-1
%define COL         esp+64
%define ROW         esp+68
%define SAVED_EBX   72
%define SAVED_ESI   76
%define SAVED_EDI   80
%define SAVED_EBP   84
%define SPACED_MINOR esp+88               ; the minor being spaced
%define ARG_MATRIX  esp+FRAME+4
%define ARG_COUNT   esp+FRAME+8

; COPY_MINOR destination: rows 1..n-1 without column col into the block at
; destination (a register or a frame slot); eax, ecx, edx, ebp and
; xmm0-xmm5 are overwritten.
%macro COPY_MINOR 1
  %if PARTS_COPY == PARTS_ELEMENTS
        mov     eax, [ARG_COUNT]
        lea     ecx, [esi+eax*4]          ; row 1
        mov     ebp, %1
        mov     dword [ROW], 1
%%row:
        mov     eax, [ROW]
        cmp     eax, [ARG_COUNT]
        jae     %%rowsDone
        xor     eax, eax                  ; k := 0
        LOOP_HEAD
%%element:
        cmp     eax, [ARG_COUNT]
        jae     %%elementsDone
        cmp     eax, [COL]
        je      %%skipColumn
        mov     edx, [ecx+eax*4]
        mov     [ebp], edx
        add     ebp, 4
%%skipColumn:
        inc     eax
        jmp     %%element
%%elementsDone:
        mov     eax, [ARG_COUNT]
        lea     ecx, [ecx+eax*4]
        inc     dword [ROW]
        jmp     %%row
%%rowsDone:
  %elif PARTS_COPY == PARTS_PIECES
        ; Four elements a turn, as in the x86-64 file: eax = k, ecx = source
        ; row, ebp = destination row, edx = rows left; xmm4 = col-1, xmm5 =
        ; [k k+1 k+2 k+3], xmm3 = 4s
        mov     eax, [ARG_COUNT]
        lea     ecx, [esi+eax*4]          ; row 1
        mov     ebp, %1
        mov     edx, [MINOR_ORDER]
        mov     eax, [COL]
        dec     eax
        movd    xmm4, eax
        pshufd  xmm4, xmm4, 0x00
        movdqu  xmm3, [STATIC(ebx, laneFour)]
        test    edx, edx
        jz      %%rowsDone
%%row:
        xor     eax, eax
        movdqu  xmm5, [STATIC(ebx, laneIndex)]
        LOOP_HEAD
%%piece:
        movups  xmm0, [ecx+eax*4]         ; source k..k+3
        movups  xmm1, [ecx+eax*4+4]       ; source k+1..k+4
        movdqa  xmm2, xmm5
        pcmpgtd xmm2, xmm4                ; the lanes at or right of col
        andps   xmm1, xmm2
        andnps  xmm2, xmm0
        orps    xmm1, xmm2
        movups  [ebp+eax*4], xmm1         ; one store for the four
        paddd   xmm5, xmm3
        add     eax, 4
        cmp     eax, [MINOR_ORDER]
        jb      %%piece
        mov     eax, [ARG_COUNT]
        lea     ecx, [ecx+eax*4]
        mov     eax, [MINOR_ORDER]
        lea     ebp, [ebp+eax*4]
        dec     edx
        jnz     %%row
%%rowsDone:
  %endif
%endmacro

; LEAF minor: xmm0 := the determinant of the minor of order n-1 at minor (a
; register); without leaves 0.0 for an order-4 minor.
%macro LEAF 1
  %if PARTS_LEAF == 0
        cmp     dword [MINOR_ORDER], 4
        jne     %%call
        xorps   xmm0, xmm0
        jmp     %%done
  %endif
%%call:
        mov     eax, [MINOR_ORDER]
        STACK_SUB 8
        STACK_PUSH eax
        STACK_PUSH %1
        call    CORE
        STACK_ADD 16
%%done:
%endmacro

%macro ACCUMULATE 0
        mov     eax, [COL]
        movss   xmm1, [esi+eax*4]
        mulss   xmm1, [SIGN]
        mulss   xmm0, xmm1
        addss   xmm0, [SUM]
        movss   [SUM], xmm0
        movss   xmm1, [SIGN]
        mulss   xmm1, [STATIC(ebx, minusOne)]
        movss   [SIGN], xmm1
%endmacro

; ---------------------------------------------------------------------------
; The entry, as AsmDeterminant: the core's result moved onto the x87 stack.
; ---------------------------------------------------------------------------
        ROUTINE_ENTRY
        ROUTINE %[ENTRY]
        FRAME_BEGIN %[ENTRY]
        FRAME_ALLOC 4
        STACK_PUSH dword [esp+12]         ; count
        STACK_PUSH dword [esp+12]         ; matrix
        call    CORE
        STACK_ADD 8
        movss   [esp], xmm0
        fld     dword [esp]
        FRAME_RETURN
        FRAME_END
        ROUTINE_END

; ---------------------------------------------------------------------------
; The core (matrix: [esp+4], count: [esp+8]) -> xmm0.
; ---------------------------------------------------------------------------
        ROUTINE_ENTRY
        ROUTINE %[CORE], hidden
        FRAME_BEGIN %[CORE]
        FRAME_ALLOC FRAME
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

        FRAME_SAVE ebx, SAVED_EBX
        FRAME_SAVE esi, SAVED_ESI
        FRAME_SAVE edi, SAVED_EDI
        FRAME_SAVE ebp, SAVED_EBP
        LOAD_GOT ebx, edx
        mov     esi, ecx
        lea     edx, [eax-1]
        mov     [MINOR_ORDER], edx

        ; minor := HeapAlloc(GetProcessHeap(), 0, (n-1)^2*4), the bare heap's;
        ; five blocks of 16 floats when spaced
        call    PLT(BareGetProcessHeap)
        mov     [HEAP], eax
        mov     edx, [MINOR_ORDER]
        imul    edx, edx
        shl     edx, 2
%if PARTS_SPACED
        cmp     dword [ARG_COUNT], 5
        jne     .sized
        mov     edx, 5*64
.sized:
%endif
        STACK_SUB 4
        STACK_PUSH edx
        STACK_PUSH 0
        STACK_PUSH eax
        call    PLT(BareHeapAlloc)
        STACK_POPPED 12
        STACK_ADD 4
        mov     edi, eax

%if PARTS_SPACED
        cmp     dword [ARG_COUNT], 5
        je      .spaced
%endif
        mov     dword [COL], 0            ; col := 0
        LOOP_HEAD
.column:
        mov     eax, [COL]
        cmp     eax, [ARG_COUNT]
        jae     .columnsDone
        COPY_MINOR edi
        LEAF    edi
        ACCUMULATE
        inc     dword [COL]
        jmp     .column

%if PARTS_SPACED
        ; Order 5: the five minors first, minor col at edi + 64*col, then
        ; the five leaves.
.spaced:
        mov     dword [COL], 0
        mov     [SPACED_MINOR], edi
        LOOP_HEAD
.copies:
        COPY_MINOR dword [SPACED_MINOR]
        add     dword [SPACED_MINOR], 64
        inc     dword [COL]
        cmp     dword [COL], 5
        jb      .copies
        mov     dword [COL], 0
        mov     ebp, edi
        LOOP_HEAD
.leaves:
        LEAF    ebp
        ACCUMULATE
        add     ebp, 64
        inc     dword [COL]
        cmp     dword [COL], 5
        jb      .leaves
%endif
.columnsDone:
        mov     eax, [HEAP]
        STACK_SUB 4
        STACK_PUSH edi
        STACK_PUSH 0
        STACK_PUSH eax
        call    PLT(BareHeapFree)
        STACK_POPPED 12
        STACK_ADD 4
        movss   xmm0, [SUM]
        FRAME_RESTORE ebx
        FRAME_RESTORE esi
        FRAME_RESTORE edi
        FRAME_RESTORE ebp
        FRAME_RETURN

; --- order 4, three vectors in frame slots: the routine's instructions ----
        BRANCH_TARGET
.order4:
        LOAD_GOT edx
        ORDER4_SELECTORS ecx
        movaps  xmm0, xmm2
        mulps   xmm0, xmm6
        movups  [SLOT_V], xmm0
        movaps  xmm1, xmm3
        mulps   xmm1, xmm5
        movups  xmm0, [SLOT_V]
        subps   xmm0, xmm1
        movups  [SLOT_V], xmm0            ; V
        movaps  xmm0, xmm2
        mulps   xmm0, xmm7
        movups  [SLOT_W], xmm0
        movaps  xmm1, xmm4
        mulps   xmm1, xmm5
        movups  xmm0, [SLOT_W]
        subps   xmm0, xmm1                ; W
        mulps   xmm3, xmm7
        movups  [SLOT_Z], xmm3
        mulps   xmm4, xmm6
        movups  xmm3, [SLOT_Z]
        subps   xmm3, xmm4                ; Z
        movups  xmm4, [ecx+16]            ; R1
        movaps  xmm1, xmm4
        shufps  xmm1, xmm1, 0x01
        movaps  xmm2, xmm4
        shufps  xmm2, xmm2, 0x5A
        shufps  xmm4, xmm4, 0xBF
        movups  xmm5, [SLOT_V]
        mulps   xmm1, xmm3
        mulps   xmm4, xmm5
        mulps   xmm2, xmm0
        subps   xmm4, xmm2
        addps   xmm1, xmm4                ; M
        ORDER4_COFACTOR_SUM ecx, edx
        FRAME_RETURN

        BRANCH_TARGET
.order3:
        LOAD_GOT edx
        ORDER3_FORM ecx, edx
        FRAME_RETURN

        BRANCH_TARGET
.order2:
        ORDER2_FORM ecx
        FRAME_RETURN
        FRAME_END
        ROUTINE_END

%ifdef PARTS_LEAVES
; ---------------------------------------------------------------------------
; AsmPartsLeaves(minors: [esp+4], count: [esp+8]) -> st0: the core on count
; order-4 minors 64 bytes apart, one call each; the last one's determinant.
; Frame: [esp+16] ebx, [esp+20] esi, [esp+24] the result on its way.
; ---------------------------------------------------------------------------
        ROUTINE_ENTRY
        ROUTINE AsmPartsLeaves
        FRAME_BEGIN AsmPartsLeaves
        FRAME_ALLOC 28                    ; entered at 12 mod 16, now 0 mod 16
        FRAME_SAVE ebx, 16
        FRAME_SAVE esi, 20
        mov     ebx, [esp+28+4]
        mov     esi, [esp+28+8]
        xorps   xmm0, xmm0
        test    esi, esi
        jz      .done
        LOOP_HEAD
.leaf:
        STACK_SUB 8
        STACK_PUSH 4
        STACK_PUSH ebx
        call    CORE
        STACK_ADD 16
        add     ebx, 64
        dec     esi
        jnz     .leaf
.done:
        movss   [esp+24], xmm0
        fld     dword [esp+24]
        FRAME_RESTORE ebx
        FRAME_RESTORE esi
        FRAME_RETURN
        FRAME_END
        ROUTINE_END
%endif

