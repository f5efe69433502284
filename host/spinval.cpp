/*
 * spinval.cpp - turns the spin-arrow control's notifications into a new
 * value within the bounds of a SpinRange.
 */
#include "host/host.h"

INT16 AdjustSpinValue(UINT wCode, INT16 nValue, LPSPINRANGE lpRange)
{
    LONG lCandidate;

    /* Formed wide, so that a step past the 16-bit range is clamped to the
     * bound instead of wrapping round to the other end. */
    switch (wCode) {
    case SB_LINEUP:
        lCandidate = (LONG)nValue + lpRange->nLineUpStep;
        break;
    case SB_LINEDOWN:
        lCandidate = (LONG)nValue + lpRange->nLineDownStep;
        break;
    case SB_PAGEUP:
        lCandidate = (LONG)nValue + lpRange->nPageUpStep;
        break;
    case SB_PAGEDOWN:
        lCandidate = (LONG)nValue + lpRange->nPageDownStep;
        break;
    case SB_THUMBPOSITION:
        lCandidate = lpRange->nThumbPositionValue;
        break;
    case SB_THUMBTRACK:
        lCandidate = lpRange->nThumbTrackValue;
        break;
    case SB_TOP:
        lCandidate = lpRange->nMax;
        break;
    case SB_BOTTOM:
        lCandidate = lpRange->nMin;
        break;
    default:
        /* SB_ENDSCROLL, and any code the control never sends: the value
         * stays as it is, brought within the bounds. */
        lCandidate = nValue;
        break;
    }

    /* The upper bound first, so that with nMin above nMax every candidate
     * above nMax gives nMax. */
    if (lCandidate > lpRange->nMax) {
        lpRange->bStatus = SPIN_STATUS_AT_MAX;
        return lpRange->nMax;
    }
    if (lCandidate < lpRange->nMin) {
        lpRange->bStatus = SPIN_STATUS_AT_MIN;
        return lpRange->nMin;
    }
    lpRange->bStatus = SPIN_STATUS_WITHIN;
    return (INT16)lCandidate;
}
