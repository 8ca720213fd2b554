; The limit of the method's leaf on the core that runs it: the arithmetic of
; the vector routine's order-4 form (kernels/determinantForms.inc and the
; routine's order-4 block: 12 shuffles, 11 multiplies, 7 adds and subtracts)
; with its operands already in registers, and nothing else in the loop: no
; load, no store, no call. Each operation reads two of four inputs that the
; loop never writes and writes one of four temporaries, so that no
; operation waits for another: only the pipes that execute them bound the
; loop, which is then what the form's arithmetic costs at best. No assembler
; or compiler is between these instructions and the core.
;
;   LimitLeavesVex(count)  the operations in AVX's three-operand encoding
;                          (the same operations, without the register copy
;                          SSE's two-operand form needs first): the limit
;                          on a CPU with AVX
;   LimitLeavesSse(count)  the same with SSE's encoding, each operation
;                          after a register copy: on a CPU without AVX,
;                          where the copies take a share of the core's
;                          renaming that the arithmetic alone would not
;   count  a multiple of 4: the leaves' worth of operations executed
;          (x86-64: rcx, the Windows x64 convention on every OS; 32-bit x86:
;          [esp+4], cdecl); the result, in eax on both, is the bits of lane
;          0 of the temporaries' sum, which keeps them live.
;
; Registers: xmm0-xmm3 the inputs, xmm4-xmm7 the temporaries; rcx/ecx the
; leaves left. On x86-64 xmm6 and xmm7 are the caller's (the convention
; keeps them), saved in the frame.

%include "platform/asm/frames.inc"

GLOBAL_C LimitLeavesVex
GLOBAL_C LimitLeavesSse

; OP operation, temporary, a, b: temporary := a op b (VEX), or temporary :=
; a, then temporary op= b.
%macro OP 4
  %if LIMIT_VEX
        v%1     %2, %3, %4
  %else
        movaps  %2, %3
        %1      %2, %4
  %endif
%endmacro

; SHUF temporary, a, b, selector: shufps of a and b into temporary.
%macro SHUF 4
  %if LIMIT_VEX
        vshufps %1, %2, %3, %4
  %else
        movaps  %1, %2
        shufps  %1, %3, %4
  %endif
%endmacro

; One leaf's operations in the form's order: the selectors of rows 1-3,
; the 2x2 minors V, W, Z, the 3x3 minors M, the signed row-0 terms P and
; the sum across the lanes.
%macro LEAF_OPERATIONS 0
        ; nine selectors: rows 2 and 3, then row 1
        SHUF    xmm4, xmm2, xmm2, 0x01
        SHUF    xmm5, xmm2, xmm2, 0x5A
        SHUF    xmm6, xmm2, xmm2, 0xBF
        SHUF    xmm7, xmm3, xmm3, 0x01
        SHUF    xmm4, xmm3, xmm3, 0x5A
        SHUF    xmm5, xmm3, xmm3, 0xBF
        SHUF    xmm6, xmm1, xmm1, 0x01
        SHUF    xmm7, xmm1, xmm1, 0x5A
        SHUF    xmm4, xmm1, xmm1, 0xBF
        ; V, W, Z: two multiplies and a subtraction each
        OP      mulps, xmm5, xmm2, xmm3
        OP      mulps, xmm6, xmm3, xmm2
        OP      subps, xmm7, xmm0, xmm1
        OP      mulps, xmm4, xmm1, xmm3
        OP      mulps, xmm5, xmm2, xmm0
        OP      subps, xmm6, xmm3, xmm1
        OP      mulps, xmm7, xmm0, xmm2
        OP      mulps, xmm4, xmm1, xmm2
        OP      subps, xmm5, xmm2, xmm0
        ; M: three multiplies, a subtraction and an addition
        OP      mulps, xmm6, xmm1, xmm0
        OP      mulps, xmm7, xmm3, xmm0
        OP      mulps, xmm4, xmm2, xmm1
        OP      subps, xmm5, xmm0, xmm3
        OP      addps, xmm6, xmm1, xmm2
        ; P: row 0 by the signs, then by M
        OP      mulps, xmm7, xmm0, xmm3
        OP      mulps, xmm4, xmm3, xmm1
        ; across the lanes: three shuffles and two additions
        SHUF    xmm5, xmm1, xmm0, 0x40
        OP      addps, xmm6, xmm0, xmm2
        SHUF    xmm7, xmm0, xmm1, 0x30
        OP      addps, xmm4, xmm2, xmm3
        SHUF    xmm5, xmm3, xmm3, 0xAA
%endmacro

; xmm%1 := the float32 whose bits are %2 in every lane, through eax.
%macro INPUT 2
        mov     eax, %2
        movd    xmm%1, eax
        shufps  xmm%1, xmm%1, 0x00
%endmacro

; LIMIT_ROUTINE name, vex: the routine, its operations VEX-encoded or not.
%macro LIMIT_ROUTINE 2
  %define LIMIT_VEX %2
        ROUTINE_ENTRY
        ROUTINE %1
%if ABI_BITS == 64
        FRAME_BEGIN %1
        FRAME_ALLOC 40                    ; [rsp+0] xmm6, [rsp+16] xmm7
        FRAME_SAVE_XMM xmm6, 0
        FRAME_SAVE_XMM xmm7, 16
%else
        mov     ecx, [esp+4]
%endif
        ; Inputs that products and sums of two keep normal: 1, 1.5, 0.75, 2.
        INPUT   0, 0x3F800000
        INPUT   1, 0x3FC00000
        INPUT   2, 0x3F400000
        INPUT   3, 0x40000000
        xorps   xmm4, xmm4
        xorps   xmm5, xmm5
        xorps   xmm6, xmm6
        xorps   xmm7, xmm7
        shr     ecx, 2                    ; four leaves a turn
        jz      %%done
        LOOP_HEAD
%%turn:
        LEAF_OPERATIONS
        LEAF_OPERATIONS
        LEAF_OPERATIONS
        LEAF_OPERATIONS
        dec     ecx
        jnz     %%turn
%%done:
        ; The temporaries' last values, summed, as the result.
        addps   xmm4, xmm5
        addps   xmm6, xmm7
        addps   xmm4, xmm6
        movd    eax, xmm4
  %if LIMIT_VEX
        vzeroupper
  %endif
%if ABI_BITS == 64
        FRAME_EPILOGUE
        ret
        FRAME_END
%else
        ret
%endif
        ROUTINE_END
  %undef LIMIT_VEX
%endmacro

LIMIT_ROUTINE LimitLeavesVex, 1
LIMIT_ROUTINE LimitLeavesSse, 0
