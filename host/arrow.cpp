/*
 * arrow.cpp - the spin-arrow control "cpArrow". This saver registers no
 * class for it; the procedure is exported for savers whose configuration
 * dialog uses the control. Its drawing and auto-repeat are still to come.
 */
#include "host/host.h"

LRESULT CALLBACK ARROWCONTROLPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
