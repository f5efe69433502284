/*
 * password.cpp - the encoding of the screen-saver password. A password is
 * only ever encoded, never decoded: what the user types is encoded and
 * compared with the encoded value that is stored.
 *
 * The text is upper-cased, so letter case never matters, and then mixed
 * in place by a forward and a backward pass of XOR steps. A step is kept
 * only when its result is a character that survives a profile file: no
 * control character, blank, '=', brackets or bytes that the ANSI set
 * leaves undefined. So the encoded text has the length of the plain text
 * and no zero byte.
 */
#include "host/host.h"

/* The operand of the last step at the first position of each pass. Part
 * of the stored format: every program that shares the stored password
 * must use the same value. */
#define PASSWORD_EDGE_MIX 0x4B

static BOOL IsAcceptableByte(BYTE b)
{
    if (b >= 0x21 && b <= 0x3C)
        return TRUE;
    if (b >= 0x3E && b <= 0x5A)
        return TRUE;
    if (b == 0x5C)
        return TRUE;
    if (b >= 0x5E && b <= 0x7E)
        return TRUE;
    if (b == 0x91 || b == 0x92)
        return TRUE;
    return b >= 0xA0;
}

UINT XorIfAcceptable(LPBYTE lpb, UINT wOperand)
{
    BYTE bResult;

    bResult = (BYTE)(*lpb ^ LOBYTE(wOperand));
    if (!IsAcceptableByte(bResult))
        return 0;
    *lpb = bResult;
    return 1;
}

/* One position of a pass: the length, then either the edge constant (the
 * first position of the pass) or the index and the neighbour just written. */
static void MixPosition(LPBYTE lpText, INT16 nLength, INT16 j, INT16 jNeighbour, BOOL fEdge)
{
    BYTE b;

    b = lpText[j];
    XorIfAcceptable(&b, (UINT)nLength);
    if (fEdge) {
        XorIfAcceptable(&b, PASSWORD_EDGE_MIX);
    } else {
        XorIfAcceptable(&b, (UINT)j);
        XorIfAcceptable(&b, lpText[jNeighbour]);
    }
    lpText[j] = b;
}

void MixPasswordText(LPSTR lpszText)
{
    LPBYTE lpText;
    INT16 nLength;
    INT16 j;

    lpText = (LPBYTE)lpszText;
    nLength = lstrlen(lpszText);

    for (j = 0; j < nLength; j++)
        MixPosition(lpText, nLength, j, (INT16)(j - 1), j == 0);

    if (nLength < 2)
        return;
    for (j = (INT16)(nLength - 1); j >= 0; j--)
        MixPosition(lpText, nLength, j, (INT16)(j + 1), j == nLength - 1);
}

void EncodePassword(LPSTR lpszPassword)
{
    AnsiUpper(lpszPassword);
    MixPasswordText(lpszPassword);
}
