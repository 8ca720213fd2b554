; A caller of AsmDeterminant for test_kernelUnwind, 32-bit x86: it calls the
; routine with every callee-saved general register holding a pattern of the
; test's, so that a stack walk from inside the routine can check what the
; unwind tables make of them in this frame.
;
; UnwindCaller(matrix: [esp+4], count: [esp+8], patterns: [esp+12]) -> st0,
; cdecl. patterns: four 32-bit words, for ebx, esi, edi, ebp in that order.
; Returns AsmDeterminant's result, which it leaves on the x87 stack.
; Registers: eax patterns, ecx matrix, edx count. Frame (esp after the sub):
; [esp+0..15] the saved ebx, esi, edi, ebp, 12 bytes of padding; entered at
; 12 mod 16, the call is on a 16-byte boundary.

%include "platform/asm/frames.inc"

EXTERN_C AsmDeterminant
GLOBAL_C UnwindCaller

%define FRAME 28

        ROUTINE UnwindCaller
        FRAME_BEGIN UnwindCaller
        FRAME_ALLOC FRAME
        FRAME_SAVE ebx, 0
        FRAME_SAVE esi, 4
        FRAME_SAVE edi, 8
        FRAME_SAVE ebp, 12
        ; the arguments, then the patterns into their registers
        mov     ecx, [esp+FRAME+4]
        mov     edx, [esp+FRAME+8]
        mov     eax, [esp+FRAME+12]
        mov     ebx, [eax]
        mov     esi, [eax+4]
        mov     edi, [eax+8]
        mov     ebp, [eax+12]
        ; AsmDeterminant(matrix, count)
        STACK_SUB 8
        STACK_PUSH edx
        STACK_PUSH ecx
        call    AsmDeterminant
        STACK_ADD 16
        FRAME_RESTORE ebx
        FRAME_RESTORE esi
        FRAME_RESTORE edi
        FRAME_RESTORE ebp
        FRAME_RETURN
        FRAME_END
        ROUTINE_END
