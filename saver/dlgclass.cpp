/*
 * dlgclass.cpp - window classes for the configuration dialog. This saver's
 * dialog uses standard controls only, so nothing is registered.
 */
#include "host/host.h"

BOOL RegisterSaverDialogClasses(HINSTANCE hInstance)
{
    (void)hInstance;
    return TRUE;
}
