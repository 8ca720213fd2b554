; A caller of AsmDeterminant for test_kernelUnwind, x86-64: it calls the
; routine with every callee-saved general register holding a pattern of the
; test's, so that a stack walk from inside the routine can check what the
; unwind tables make of them in this frame.
;
; UnwindCaller(matrix: rcx, count: rdx, patterns: r8) -> xmm0, Windows x64
; convention (ms_abi on Linux). patterns: eight 64-bit words, for rbx, rbp,
; rsi, rdi, r12, r13, r14, r15 in that order. Returns AsmDeterminant's
; result. Frame (rsp after the sub): [rsp+0..31] AsmDeterminant's argument
; area, 8 bytes of padding to 16-byte alignment; the eight pushes above.

%include "platform/asm/frames.inc"

EXTERN_C AsmDeterminant
GLOBAL_C UnwindCaller

        ROUTINE UnwindCaller
        FRAME_BEGIN UnwindCaller
        FRAME_PUSH rbx
        FRAME_PUSH rbp
        FRAME_PUSH rsi
        FRAME_PUSH rdi
        FRAME_PUSH r12
        FRAME_PUSH r13
        FRAME_PUSH r14
        FRAME_PUSH r15
        FRAME_ALLOC 40
        ; the patterns into their registers; rcx and rdx pass on unchanged
        mov     rbx, [r8]
        mov     rbp, [r8+8]
        mov     rsi, [r8+16]
        mov     rdi, [r8+24]
        mov     r12, [r8+32]
        mov     r13, [r8+40]
        mov     r14, [r8+48]
        mov     r15, [r8+56]
        call    AsmDeterminant
        FRAME_EPILOGUE
        ret
        FRAME_END
        ROUTINE_END
