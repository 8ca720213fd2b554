; CheckedCall(fn: [esp+4], matrix: [esp+8], count: [esp+12], block: [esp+16]) -> st0
; Calls fn(matrix, count) in the cdecl convention with every callee-saved
; register set to a known value, and records what they hold after the call,
; where the stack pointer stood at the call and after it, and the x87 tag
; word before and after, so a test can see that fn kept its registers, left
; its arguments to the caller and left exactly its float result on the x87
; stack. The 1032 bytes of this frame above fn's arguments are filled with a
; pattern before the call and copied out after it, so a test can see whether
; fn wrote into its caller's stack. Returns fn's result.
;
; CheckedCoreCall: the same for an fn that returns its float in lane 0 of
; xmm0 (the core); the thunk still returns it on the x87 stack.
;
; CheckedStdcall(fn: [esp+4], a, b, c: [esp+8..16], block: [esp+20]) -> eax
; Calls fn(a, b, c) in the stdcall convention, in which fn removes its
; arguments, the same way; returns fn's eax.
;
; block (dwords): [0..3] ebx ebp esi edi to set, [4..7] what they hold after
; the call, [8] esp at the call, [9] esp after it, [10] the tag word before
; the call, [11] after it, [12] the pattern, [13..270] the 1032 pattern bytes
; as the call left them.
;
; fn is trusted with nothing: the thunk finds its block and its own stack
; pointer again in static storage, read GOT-relative (absolute on win32).
;
; Registers: eax block (or, at the start, which entry); ecx the static
; storage's base, then fn; esi, edi, ecx for the fill and the copy.

%include "platform/asm/frames.inc"

GLOBAL_C CheckedCall
GLOBAL_C CheckedCoreCall
GLOBAL_C CheckedStdcall

section .bss
  thunkEsp:     resd 1
  thunkBlock:   resd 1
  resultInXmm0: resd 1                    ; 1 when fn returns in xmm0

section .text

%define IN(i)  eax + 4*(i)
%define OUT(i) eax + 16 + 4*(i)
%define ESP_AT_CALL   eax + 32
%define ESP_AFTER     eax + 36
%define TAGS_BEFORE   eax + 40
%define TAGS_AFTER    eax + 44
%define PATTERN       eax + 48
%define STACK_AFTER   eax + 52
%define STACK_AT      esp + 8
%define STACK_DWORDS  258
%define X87_ENV       esp + 1040

; Frame (esp after the sub): [esp+0..7] fn's arguments, [esp+8..1039] the
; pattern, [esp+1040..1067] an x87 environment; the thunk's arguments are at
; [esp+1088] (fn), [esp+1092] (matrix), [esp+1096] (count), [esp+1100]
; (block).
CheckedCall:
        xor     eax, eax
        jmp     checkedBody
CheckedCoreCall:
        mov     eax, 1
checkedBody:
        push    ebp
        push    ebx
        push    esi
        push    edi
        sub     esp, 1068                 ; 16-byte aligned again
        LOAD_GOT ecx
        mov     [STATIC(ecx, resultInXmm0)], eax
        mov     eax, [esp+1100]
        mov     [STATIC(ecx, thunkBlock)], eax
        mov     [STATIC(ecx, thunkEsp)], esp

        ; the tag word before; fnstenv masks every x87 exception, so the
        ; control word goes back at once
        fnstenv [X87_ENV]
        fldcw   [X87_ENV]
        movzx   edx, word [X87_ENV+8]
        mov     [TAGS_BEFORE], edx

        ; the pattern over the 1032 bytes above fn's arguments
        mov     edx, eax
        mov     eax, [PATTERN]
        lea     edi, [STACK_AT]
        mov     ecx, STACK_DWORDS
        cld
        rep stosd
        mov     eax, edx

        ; fn's arguments
        mov     ecx, [esp+1088]           ; fn
        mov     edx, [esp+1092]           ; matrix
        mov     [esp], edx
        mov     edx, [esp+1096]           ; count
        mov     [esp+4], edx

        ; the known values
        mov     ebx, [IN(0)]
        mov     ebp, [IN(1)]
        mov     esi, [IN(2)]
        mov     edi, [IN(3)]
        mov     [ESP_AT_CALL], esp
        call    ecx

        ; what they hold now; eax, ecx and edx are free after a cdecl call
        mov     edx, esp
        LOAD_GOT ecx
        mov     eax, [STATIC(ecx, thunkBlock)]
        mov     [ESP_AFTER], edx
        mov     [OUT(0)], ebx
        mov     [OUT(1)], ebp
        mov     [OUT(2)], esi
        mov     [OUT(3)], edi
        mov     esp, [STATIC(ecx, thunkEsp)]

        fnstenv [X87_ENV]
        fldcw   [X87_ENV]
        movzx   edx, word [X87_ENV+8]
        mov     [TAGS_AFTER], edx

        ; the 1032 bytes as fn left them
        lea     esi, [STACK_AT]
        lea     edi, [STACK_AFTER]
        mov     edx, ecx
        mov     ecx, STACK_DWORDS
        cld
        rep movsd
        mov     ecx, edx

        ; Return fn's result alone on the x87 stack: whatever else fn left
        ; there is dropped, so that a fault stays within this call's record.
        ; Nothing above has touched xmm0.
        cmp     dword [STATIC(ecx, resultInXmm0)], 0
        jne     .fromXmm0
        fstp    dword [esp]
        jmp     .resultStored
.fromXmm0:
        movss   [esp], xmm0
.resultStored:
        emms                              ; every x87 register empty
        fld     dword [esp]

        add     esp, 1068
        pop     edi
        pop     esi
        pop     ebx
        pop     ebp
        ret

;
; CheckedStdcall's block (dwords): [0..3] ebx ebp esi edi to set, [4..7]
; what they hold after the call, [8] esp at the call, [9] esp after it, [10]
; the pattern, [11..266] the 1024 pattern bytes as the call left them.
; Frame (esp after the sub): [esp+0..11] fn's arguments, [esp+12..1035] the
; pattern; the thunk's arguments are at [esp+1056] (fn), [esp+1060..1068]
; (a, b, c), [esp+1072] (block).
; Registers: eax the block, then fn's result; edx the block after the call;
; ecx the static storage's base, then fn, then esp as fn left it; esi, edi,
; ecx for the fill and the copy.
%define SC_IN(r, i)      r + 4*(i)
%define SC_OUT(r, i)     r + 16 + 4*(i)
%define SC_ESP_AT_CALL   eax + 32
%define SC_ESP_AFTER     edx + 36
%define SC_PATTERN       eax + 40
%define SC_STACK_AFTER   edx + 44
%define SC_STACK_AT      esp + 12
%define SC_STACK_DWORDS  256

CheckedStdcall:
        push    ebp
        push    ebx
        push    esi
        push    edi
        sub     esp, 1036                 ; 16-byte aligned at the call
        LOAD_GOT ecx
        mov     eax, [esp+1072]
        mov     [STATIC(ecx, thunkBlock)], eax
        mov     [STATIC(ecx, thunkEsp)], esp

        ; the pattern over the 1024 bytes above fn's arguments
        mov     edx, eax
        mov     eax, [SC_PATTERN]
        lea     edi, [SC_STACK_AT]
        mov     ecx, SC_STACK_DWORDS
        cld
        rep stosd
        mov     eax, edx

        ; fn's arguments
        mov     edx, [esp+1060]
        mov     [esp], edx
        mov     edx, [esp+1064]
        mov     [esp+4], edx
        mov     edx, [esp+1068]
        mov     [esp+8], edx
        mov     ecx, [esp+1056]           ; fn

        ; the known values
        mov     ebx, [SC_IN(eax, 0)]
        mov     ebp, [SC_IN(eax, 1)]
        mov     esi, [SC_IN(eax, 2)]
        mov     edi, [SC_IN(eax, 3)]
        mov     [SC_ESP_AT_CALL], esp
        call    ecx

        ; what they hold now; ecx and edx are free after a stdcall call,
        ; eax holds the result
        mov     edx, esp
        LOAD_GOT ecx
        mov     esp, [STATIC(ecx, thunkEsp)]
        mov     [esp], edx                ; fn's arguments are gone
        mov     edx, [STATIC(ecx, thunkBlock)]
        mov     ecx, [esp]
        mov     [SC_ESP_AFTER], ecx
        mov     [SC_OUT(edx, 0)], ebx
        mov     [SC_OUT(edx, 1)], ebp
        mov     [SC_OUT(edx, 2)], esi
        mov     [SC_OUT(edx, 3)], edi

        ; the 1024 bytes as fn left them
        lea     esi, [SC_STACK_AT]
        lea     edi, [SC_STACK_AFTER]
        mov     ecx, SC_STACK_DWORDS
        cld
        rep movsd

        add     esp, 1036
        pop     edi
        pop     esi
        pop     ebx
        pop     ebp
        ret

; ecxFromPc -> ecx: the address of the instruction after the call (elf32
; only).
PC_THUNK ecx
