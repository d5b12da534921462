/* ids.h: the numbers shared by the resource script and the program: commands of the menus and
 * keys, and the system-menu items of folder windows and the drive window. Macros only, so that
 * the resource compiler reads it too. */
#ifndef TOLVAR_RESOURCE_IDS_H
#define TOLVAR_RESOURCE_IDS_H

/* Commands of folder windows and the drive window (WM_COMMAND). */
#define CMD_SORTNAME    0
#define CMD_SORTDATE    1
#define CMD_SORTSIZE    2
#define CMD_SORTEXT     3
#define CMD_COPY        5
#define CMD_DELETE      6
#define CMD_RENAME      7
#define CMD_CREATEDIR   8
#define CMD_ADDDESKTOP  9
#define CMD_HELP        11
#define CMD_ABOUT       12
#define CMD_UPDATE      18
#define CMD_MOVE        19
#define CMD_SAVEWINDOW  20
#define CMD_ATTRIBUTES  21
#define CMD_PREFERENCES 24
#define CMD_UNSAVEWIN   25
#define CMD_CHANGEICON  27

/* The launcher keys of the accelerator table "TLKeys", delivered to the drive window. */
#define CMD_CONTROL     101
#define CMD_DOSPROMPT   102
#define CMD_FILEMANAGER 103
#define CMD_CALCULATOR  104
#define CMD_SETUP       105
#define CMD_NOTEPAD     106

/* System-menu items (WM_SYSCOMMAND). */
#define SYS_RESTART     1
#define SYS_EXITWINDOWS 2
#define SYS_GOTODOS     3

/* Controls of the rename, create directory and attribute dialogs. */
#define IDC_NAMEFIELD   101   /* "Rename_Dlg", "Create_Dir": the name typed */
#define IDC_READONLY    101   /* "Attributes_Dlg", "AttributesM_Dlg": the attribute boxes */
#define IDC_HIDDEN      102
#define IDC_ARCHIVE     103
#define IDC_SYSTEM      104
#define IDC_ATTRGROUP   105
#define IDC_FILETEXT    200   /* the item's name, or the total of several */
#define IDC_SIZETEXT    201
#define IDC_DATETEXT    202
#define IDC_TIMETEXT    203

/* Controls of the preferences dialog "TolvarOptions_Dlg". */
#define IDC_DFOPTIONS     101   /* group boxes */
#define IDC_WINOPTIONS    102
#define IDC_COLORGROUP    108
#define IDC_PATTERNGROUP  112
#define IDC_AUTOSAVE      103   /* the on/off options */
#define IDC_SHOWHIDDEN    105
#define IDC_QUICKCAPTIONS 106
#define IDC_SMALLBUTTONS  107
#define IDC_FROMDESKTOP   117
#define IDC_STATUSBAR     119
#define IDC_CLOSEPARENT   120
#define IDC_SHOWTRASH     121
#define IDC_RECYCLE       122
#define IDC_RECYCLEDAYS   124   /* the recycle delay, in days, and its label */
#define IDC_DAYSTEXT      125
#define IDC_TEXTCOLOR     200   /* the colour being edited: five radio buttons */
#define IDC_BACKCOLOR     201
#define IDC_SELTEXTCOLOR  202
#define IDC_SELBACKCOLOR  203
#define IDC_PATTERNCOLOR  204
#define IDC_CHANGECOLOR   111   /* opens the colour chooser */
#define IDC_SWATCH        104   /* the colour being edited */
#define IDC_PATTERNTEXT   126
#define IDC_PATTERNLIST   113   /* "None" and the 20 patterns */
#define IDC_PREVIEW       118   /* the window background as it will look */

/* Controls of the About box ("About_Dlg", "AboutSF_Dlg"). */
#define IDC_VERSION       11
#define IDC_SEPARATOR     12

/* Controls of "Copy_Dlg" and "Replace_Dlg". */
#define IDD_COPY_DEST     101
#define IDD_REPLACE_TEXT  100
#define IDD_REPLACE_YES   6
#define IDD_REPLACE_NO    7
#define IDD_REPLACE_ALL   110

/* Commands of the Trashcan (WM_COMMAND): its pop-up menu, and the close that the preferences
 * send when the trash is switched off. Help, About, Save, Preferences and Unsave share the
 * numbers of folder windows. */
#define CMD_TRASHSEP    10
#define CMD_TRASHCLOSE  16
#define CMD_RECYCLE     26

#endif
