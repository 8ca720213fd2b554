; The process heap's fast paths for the 32-bit programs: HeapAlloc and
; HeapFree for a block on top of heap.cpp's stack, stdcall as on Windows.
; GCC's code for the same C++ saved and restored two registers and reloaded
; the arguments for the slow paths, on every block pair of an expansion.
; These use eax, ecx and edx only, and leave the arguments where
; the caller put them, so a slow path is a jump. Linux only: on Windows the
; heap is kernel32's.
;
; Calling convention: stdcall. [esp+4] = heap handle (the address of
; heap.cpp's HeapState), [esp+8] = flags (0), [esp+12] = bytes or block;
; the callee removes the 12 bytes of arguments. No stack alignment is
; assumed: nothing here touches the stack but the return.
;
; Layout shared with heap.cpp, which checks it with static_asserts:
;   HeapState  +0 top (where the next block starts), +4 end (the highest top),
;              +8 blocks freed out of order, +16 epoch (64 bits),
;              +24 fastBytesBelow (requests of fewer bytes may come here)
;   a block at p: its header at p-16, +0 the start of the block below it,
;              +8 its state (64 bits: the epoch it was taken in)
;
; Registers: eax  the heap, then the result; ecx  bytes, then the next top
; (HeapAlloc) or the block (HeapFree); edx  the block (HeapAlloc) or the top
; (HeapFree).

%include "platform/asm/frames.inc"

%define TOP             0       ; HeapState fields
%define END             4
%define FREE_BLOCKS     8
%define EPOCH           16
%define FAST_BYTES      24
%define HEADER_BELOW    -16     ; a block's header, from the block
%define HEADER_STATE    -8

; The slow paths in heap.cpp, stdcall with the same three arguments; hidden,
; so these jumps are resolved when the program is linked.
EXTERN_STDCALL HeapAllocSlowPath, 12
EXTERN_STDCALL HeapFreeSlowPath, 12

GLOBAL_STDCALL HeapAlloc, 12
GLOBAL_STDCALL HeapFree, 12

        ROUTINE HeapAlloc
        mov     eax, [esp+4]
        mov     ecx, [esp+12]
        ; bytes below fastBytesBelow: it fits the arena and nothing diverts it
        cmp     ecx, [eax+FAST_BYTES]
        jae     .slow
        ; ecx := the next top: the block at the top, its bytes rounded up to
        ; 16, and the header of the block after it
        add     ecx, 31
        and     ecx, -16
        mov     edx, [eax+TOP]
        add     ecx, edx
        cmp     ecx, [eax+END]
        ja      .slow
        ; the new top; its header slot names the block as the one below
        mov     [eax+TOP], ecx
        mov     [ecx+HEADER_BELOW], edx
        ; the block's state: the current epoch
        mov     ecx, [eax+EPOCH]
        mov     [edx+HEADER_STATE], ecx
        mov     ecx, [eax+EPOCH+4]
        mov     [edx+HEADER_STATE+4], ecx
        mov     eax, edx
        ret     12
.slow:
        jmp     HeapAllocSlowPath
        ROUTINE_END

        ROUTINE HeapFree
        mov     eax, [esp+4]
        mov     ecx, [esp+12]
        ; the top block (named by the header slot at the top), with no block
        ; freed out of order on the stack: the top moves down to it
        mov     edx, [eax+TOP]
        cmp     ecx, [edx+HEADER_BELOW]
        jne     .slow
        cmp     dword [eax+FREE_BLOCKS], 0
        jne     .slow
        mov     [eax+TOP], ecx
        mov     eax, 1
        ret     12
.slow:
        jmp     HeapFreeSlowPath
        ROUTINE_END
