/*
 * aboutres.h - resource ids of the About library.
 */
#ifndef ABOUTRES_H
#define ABOUTRES_H

#define ID_SAVER_ICON 100
#define DLG_ABOUT 100
#define IDS_ABOUT_CAPTION 100 /* "About %s" */
#define IDS_VERSION_FORMAT 101 /* "Version %s" */

#define IDC_ABOUT_NAME 200
#define IDC_ABOUT_VERSION 201

#endif /* ABOUTRES_H */
