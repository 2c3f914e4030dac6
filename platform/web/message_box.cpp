// Modal message boxes: an HTML dialog on the page, which the program waits
// on (suspended) until it is answered. MB_OK is the only kind there is.
#include "platform/api/win32_api.h"
#include "platform/web/page_bridge.h"

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    // The dialog is modal to the whole page, so the owner changes nothing.
    vdweb_message_box(text != nullptr ? text : "", caption);
    return IDOK;
}
