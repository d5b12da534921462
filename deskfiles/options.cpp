/* The DeskFile options dialog ("DeskFile_Options") and the icon chooser of folder windows
 * ("SelectIcon_Dlg"): both preview the chosen icon and step through the icons of a file with a
 * scroll bar.
 *
 * Each dialog takes what it works on when it opens (the options dialog its DeskFile's window
 * and copies of both records; the chooser the icon record, the section name and the folder
 * window) and never reads hDFWnd or CurrentWindow again; what it writes goes to the live
 * records only if they still exist. Every text is checked before anything is written. */
#include <stdlib.h>
#include <string.h>

#include <shellapi.h>
#include <dos.h>

#include "deskfiles/deskfiles.h"
#include "startup/tolvar.h"

// The two dialogs number their controls separately, so 101 and 102 stand for different controls in
// each, while 107 and 112 serve both. Step and FollowField are given the icon file field's number
// and take its text limit from it: 150 for IDC_DFICONFILE, otherwise 128.
#define IDC_DFCMDLINE  101
#define IDC_DFICONFILE 102
#define IDC_DFCAPON    103
#define IDC_DFMOVEABLE 104
#define IDC_DFREMOVE   105
#define IDC_DFCAPTION  106
#define IDC_ICONSCROLL 107
#define IDC_PREVIEW    112
#define IDC_SIFILE     101
#define IDC_SIAUTO     102

/* What one open dialog works on. */
typedef struct tagIconDialog {
    // The text of the icon file field as last followed. FollowField compares against it to tell a
    // real change from a repeated notice.
    char  IconFile[150];
    short Count;
    // Counted from 0, as GetIconImage takes it.
    short Index;
    // The image on show. It may be the record's own, a shared one or one extracted for the dialog;
    // DropPreview destroys only the last sort.
    HICON hPreview;
    HICON hOwn;          /* the record's image when the dialog opened */
    // The record's Kind when the dialog opened. It is put back into the live record together with
    // the new image, because previewing may have changed the Kind in the copy.
    short SavedKind;
    IconRecord Icon;     /* a copy: GetIconImage sets its Kind, never the live record's */
} IconDialog;

// Static state, so each dialog can serve one use at a time. The init function zeroes it before
// anything else reads it.
static IconDialog Options;
static HWND       OptionsWnd;          /* the DeskFile */
// The window record as it stood at opening. Its Path is the key against which a changed caption is
// judged.
static WindowMem  OptionsWin;

static IconDialog Chooser;
static HGLOBAL    ChooserIcon;         /* the icon record of the one selected icon */
static HWND       ChooserWnd;          /* its folder window */
static char       ChooserSection[128];
// TRUE only once ChooserInit has copied the icon record and built the section name. SELICONPROC
// leaves every other member of the chooser's state alone until then, apart from dropping the
// preview.
static BOOL       ChooserReady;
static short      ChooserIndex;        /* kept from one use to the next */

/* StepIconIndex: the index a scroll code gives, never below 0 nor above Count - 1. */
short StepIconIndex(short Index, short Count, WORD Code, WORD ThumbPos)
{
    // Held in an int so that adding 5 to an index near 32767 cannot overflow a short before the
    // limits are applied.
    int Next = Index;

    switch (Code) {
    case SB_LINEUP:        Next = Index - 1; break;
    case SB_LINEDOWN:      Next = Index + 1; break;
    case SB_PAGEUP:        Next = Index - 5; break;
    case SB_PAGEDOWN:      Next = Index + 5; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:    Next = (short)ThumbPos; break;
    default:               return Index;
    }
    // The upper limit must come before the lower one. With 12 icons, a page down from 9 gives 14
    // and is cut to 11. With no icons, Count - 1 is -1, and the check against 0 that follows
    // brings it back to 0.
    if (Code == SB_LINEDOWN || Code == SB_PAGEDOWN || Code == SB_THUMBPOSITION
        || Code == SB_THUMBTRACK)
        if (Next > Count - 1)
            Next = Count - 1;
    if (Next < 0)
        Next = 0;
    return (short)Next;
}

static short CountIcons(LPCSTR lpFile)
{
    // Lowercased in a local copy, so the caller's text keeps the spelling that is shown and
    // stored.
    char File[150];
    UINT Count;

    DFCopy(File, lpFile, sizeof(File));
    File[sizeof(File) - 1] = '\0';
    strlwr(File);
    // Index -1 asks ExtractIcon for the number of icons instead of a handle. The result is capped
    // at 32767 because the count is kept in a short.
    Count = (UINT)ExtractIcon(hInst, File, (UINT)-1);
    return (short)(Count > 32767 ? 32767 : Count);
}

/* A preview that is neither the record's own image nor a shared one belongs to the dialog. */
static void DropPreview(IconDialog *lpDlg, HICON hKeep)
{
    // hKeep is an image about to be shown, which must survive; callers that are closing the dialog
    // or replacing the image altogether pass 0. The handle is cleared in every case, so a second
    // call does nothing.
    if (lpDlg->hPreview && lpDlg->hPreview != lpDlg->hOwn && lpDlg->hPreview != hKeep
        && !SharedImage(lpDlg->hPreview))
        DestroyIcon(lpDlg->hPreview);
    lpDlg->hPreview = 0;
}

static void Refresh(HWND hDlg, IconDialog *lpDlg)
{
    char File[150];
    HICON hNew;

    // GetIconImage is given a copy, so IconFile stays equal to the field's text, on which
    // FollowField's comparison depends.
    strcpy(File, lpDlg->IconFile);
    hNew = GetIconImage(hInst, &lpDlg->Icon, File, lpDlg->Index);
    // The new image is fetched before the old one is dropped. When both are the same handle
    // nothing may be destroyed, or the preview would show a dead icon.
    if (hNew != lpDlg->hPreview)
        DropPreview(lpDlg, hNew);
    lpDlg->hPreview = hNew;
    // Positions run from 0 to Count - 1 here, so a thumb position can be used directly as an
    // index. An empty file gives the range 0 to 0.
    SetScrollRange(GetDlgItem(hDlg, IDC_ICONSCROLL), SB_CTL, 0,
                   lpDlg->Count > 0 ? lpDlg->Count - 1 : 0, FALSE);
    SetScrollPos(GetDlgItem(hDlg, IDC_ICONSCROLL), SB_CTL, lpDlg->Index, TRUE);
    PostMessage(GetDlgItem(hDlg, IDC_PREVIEW), STM_SETICON, (WPARAM)lpDlg->hPreview, 0);
}

static void Step(HWND hDlg, IconDialog *lpDlg, int Field, WORD Code, WORD Thumb)
{
    // The field is read again before each step, so that count, index and preview all belong to the
    // file named there now.
    GetDlgItemText(hDlg, Field, lpDlg->IconFile, Field == IDC_DFICONFILE ? 150 : 128);
    lpDlg->Count = CountIcons(lpDlg->IconFile);
    lpDlg->Index = StepIconIndex(lpDlg->Index, lpDlg->Count, Code, Thumb);
    Refresh(hDlg, lpDlg);
}

/* The icon file field changed: its icons are counted again and the preview follows. */
static void FollowField(HWND hDlg, IconDialog *lpDlg, int Field)
{
    char Text[150];

    // Both EN_CHANGE and WM_CTLCOLOR lead here, the latter each time the field is about to be
    // painted. Unchanged text ends the call at once, which spares counting and extracting the
    // icons on every repaint.
    GetDlgItemText(hDlg, Field, Text, Field == IDC_DFICONFILE ? 150 : 128);
    if (strcmp(Text, lpDlg->IconFile) == 0)
        return;
    strcpy(lpDlg->IconFile, Text);
    lpDlg->Count = CountIcons(Text);
    // An index the new file does not have starts again at 0: index 7 with a file of 3 icons
    // becomes 0. A file without icons also ends at 0, since any index is at least its count of 0.
    if (lpDlg->Index >= lpDlg->Count)
        lpDlg->Index = 0;
    ShowWindow(GetDlgItem(hDlg, IDC_ICONSCROLL), lpDlg->Count >= 2 ? SW_SHOW : SW_HIDE);
    Refresh(hDlg, lpDlg);
}

static void Centre(HWND hDlg, const RECT *lpOver)
{
    RECT Dialog;
    int Width, Height;

    GetWindowRect(hDlg, &Dialog);
    Width = Dialog.right - Dialog.left;
    Height = Dialog.bottom - Dialog.top;
    // Half of the spare room goes on each side: a dialog 200 wide over an area from 100 to 700
    // gets its left edge at 100 + (600 - 200) / 2 = 300. The size stays as it was.
    MoveWindow(hDlg, lpOver->left + (lpOver->right - lpOver->left - Width) / 2,
               lpOver->top + (lpOver->bottom - lpOver->top - Height) / 2, Width, Height, FALSE);
}

/* GetCmdLineInfo: splits a command line into directory, name and arguments (buffers of 128,
 * 128 and 512 bytes at least; longer parts are the caller's to refuse). Gives 0, or -1 for an
 * empty line. */
int GetCmdLineInfo(LPCSTR lpLine, LPSTR lpDir, LPSTR lpName, LPSTR lpArgs)
{
    const char *Blank, *Slash;
    size_t Program;

    lpDir[0] = lpName[0] = lpArgs[0] = '\0';
    if (!lpLine[0])
        return -1;
    // The first blank ends the program part, and the last backslash before it ends the directory.
    // "c:\windows\notepad.exe /p a.txt" gives "c:\windows\", "notepad.exe" and "/p a.txt".
    // Backslashes in the arguments are not looked at.
    Blank = strchr(lpLine, ' ');
    Program = Blank ? (size_t)(Blank - lpLine) : strlen(lpLine);
    Slash = NULL;
    for (const char *At = lpLine; At < lpLine + Program; At++)
        if (*At == '\\')
            Slash = At;
    if (Slash) {
        // The backslash stays with the directory, because RunProgram joins Path and Name without
        // putting one between them.
        size_t DirLength = (size_t)(Slash + 1 - lpLine);
        memcpy(lpDir, lpLine, DirLength);
        lpDir[DirLength] = '\0';
        memcpy(lpName, Slash + 1, Program - DirLength);
        lpName[Program - DirLength] = '\0';
    } else {
        memcpy(lpName, lpLine, Program);
        lpName[Program] = '\0';
    }
    // Only the one separating blank is taken away; further blanks remain part of the arguments.
    if (Blank)
        strcpy(lpArgs, Blank + 1);
    return 0;
}

/* CheckDFOptions: NULL when the texts can be stored as they are, else what is wrong. Nothing
 * the user types may break the section or be cut. */
LPCSTR CheckDFOptions(LPCSTR lpCaption, LPCSTR lpDir, LPCSTR lpName, LPCSTR lpArgs,
                      LPCSTR lpIconFile)
{
    size_t Length = strlen(lpCaption);

    // The caption becomes a key in the profile, where "=" ends a key, ";" starts a comment and "["
    // starts a section. The empty text is tested first, so that Length - 1 is never formed from 0.
    if (Length == 0 || lpCaption[0] == ' ' || lpCaption[Length - 1] == ' '
        || strchr(lpCaption, '=') || lpCaption[0] == ';' || lpCaption[0] == '['
        || Length > DF_CAPTION_MAX)
        return "The caption text must not be empty, begin or end with a blank, contain \"=\" or "
               "begin with \";\" or \"[\".";
    // 12 characters fill the Name field of 13 with its NUL. Directory and name together must stay
    // within 127 because RunProgram joins them in a buffer of 128.
    if (strlen(lpName) > 12 || strlen(lpDir) + strlen(lpName) > 127)
        return "The program's name or directory in the command line is too long.";
    if (strlen(lpArgs) > 127)
        return "The arguments in the command line are too long.";
    // The tag search in GetDFData ends the arguments at the first "]", so one inside them would
    // cut them short when an entry is read that way.
    if (strchr(lpArgs, ']'))
        return "The arguments in the command line must not contain \"]\".";
    // The reader ends the Icon item at the first blank, so a name holding one would come back cut.
    if (strchr(lpIconFile, ' ') || strlen(lpIconFile) > 149)
        return "The icon filename must not contain a blank or be longer than 149 characters.";
    return NULL;
}

static void Problem(LPCSTR lpText)
{
    ShowMessage(lpText, "Error", MB_OK | MB_ICONEXCLAMATION);
}

/* Writes the entry under a new key, and only then takes the old key away. */
static BOOL WriteRenamed(LPCSTR lpOld, LPCSTR lpNew, LPCSTR lpValue)
{
    // The new entry goes in first, so a failure here leaves the old one as it was. If the key is
    // unchanged, this write has already replaced its value and nothing need be removed.
    if (!WritePrivateProfileString(DF_SECTION, lpNew, lpValue, PROFILE))
        return FALSE;
    if (strcmp(lpOld, lpNew) == 0)
        return TRUE;
    if (!SameKey(lpOld, lpNew))
        return WritePrivateProfileString(DF_SECTION, lpOld, NULL, PROFILE) != 0;
    /* Only the letter case changed: the value is safe under the old spelling; the key is
     * written again under the new one. */
    if (!WritePrivateProfileString(DF_SECTION, lpOld, NULL, PROFILE))
        return FALSE;
    // Keys are compared without regard to case, so for "Editor" renamed to "EDITOR" the first
    // write only changed the value under "Editor". That key had to go before this write could
    // bring in the new spelling.
    return WritePrivateProfileString(DF_SECTION, lpNew, lpValue, PROFILE) != 0;
}

static BOOL OptionsOK(HWND hDlg)
{
    // The caption and icon file buffers are larger than the longest text allowed. A text that is
    // too long thus arrives too long and is refused by CheckDFOptions, instead of being cut
    // unnoticed to one that passes.
    char Caption[DF_CAPTION_MAX + 2], Line[512], Dir[128], Name[128], Args[512];
    char IconFile[160], Value[DF_ENTRY_MAX + 1];
    LPCSTR lpProblem;
    WindowMem NewWin;
    IconRecord NewIcon;
    LPWindowMem lpWin;
    LPIconRecord lpIcon;
    HICON hOld;
    BOOL CapOn;
    int Taken;

    GetDlgItemText(hDlg, IDC_DFCAPTION, Caption, sizeof(Caption));
    // Keeping the name, or changing only its letter case, is no clash: the entry found would be
    // this DeskFile's own. For any other name a result of -1, when the check could not be made,
    // refuses as well.
    if (!SameKey(Caption, OptionsWin.Path)) {
        Taken = DeskFileExists(Caption);
        if (Taken != 0) {
            Problem("A DeskFile already exists with this name!  Please change the caption text "
                    "to indicate a unique DeskFile.");
            return FALSE;
        }
    }
    GetDlgItemText(hDlg, IDC_DFCMDLINE, Line, sizeof(Line));
    if (GetCmdLineInfo(Line, Dir, Name, Args) == -1) {
        Problem("Invalid command line!");
        return FALSE;
    }
    GetDlgItemText(hDlg, IDC_DFICONFILE, IconFile, sizeof(IconFile));
    lpProblem = CheckDFOptions(Caption, Dir, Name, Args, IconFile);
    if (lpProblem) {
        Problem(lpProblem);
        return FALSE;
    }
    strlwr(Dir);
    strlwr(Name);
    CapOn = IsDlgButtonChecked(hDlg, IDC_DFCAPON) != 0;

    // The DeskFile may have been closed while the dialog was open. There is then nothing to save
    // to, and TRUE lets the dialog end.
    lpWin = IsWindow(OptionsWnd) ? LockWindow(OptionsWnd) : NULL;
    if (!lpWin)
        return TRUE;
    lpIcon = lpWin->hFirstIcon ? (LPIconRecord)GlobalLock(lpWin->hFirstIcon) : NULL;
    if (!lpIcon) {
        UnlockWindow(OptionsWnd);
        Problem("Error locking icon memory!");
        return FALSE;
    }
    // The changes are first made in copies, from which the entry is formatted. If it turns out too
    // long or cannot be written, the live records still hold the old state.
    NewWin = *lpWin;
    NewIcon = *lpIcon;
    strcpy(NewIcon.Name, Name);
    strcpy(NewIcon.Path, Dir);
    strcpy(NewIcon.Args, Args);
    strcpy(NewIcon.IconFile, IconFile);
    NewIcon.IconNum = Options.Index;
    strcpy(NewWin.Path, Caption);
    // The box says "moveable" while the record says "locked", so the value is turned round here
    // and in OptionsInit.
    NewWin.Locked = IsDlgButtonChecked(hDlg, IDC_DFMOVEABLE) ? 0 : 1;
    NewWin.CapOn = CapOn;
    if (FormatDFEntry(Value, sizeof(Value), &NewWin, &NewIcon) == -1) {
        GlobalUnlock(lpWin->hFirstIcon);
        UnlockWindow(OptionsWnd);
        Problem("The DeskFile's entry would be longer than 255 characters.");
        return FALSE;
    }
    // The live record's Path is still the old key at this point; it may be overwritten only after
    // the rename has used it.
    if (!WriteRenamed(lpWin->Path, Caption, Value)) {
        GlobalUnlock(lpWin->hFirstIcon);
        UnlockWindow(OptionsWnd);
        Problem("The DeskFile could not be saved in TOLVAR.INI!");
        return FALSE;
    }

    /* Written: now the live records follow. */
    hOld = lpIcon->hIcon;
    strcpy(lpIcon->Name, Name);
    strcpy(lpIcon->Path, Dir);
    strcpy(lpIcon->Args, Args);
    strcpy(lpIcon->IconFile, IconFile);
    lpIcon->IconNum = Options.Index;
    // Without a preview image the record keeps the one it has. The old image is destroyed below
    // only if it was really replaced and is not shared.
    lpIcon->hIcon = Options.hPreview ? Options.hPreview : hOld;
    lpIcon->Kind = Options.SavedKind;
    if (hOld && hOld != lpIcon->hIcon && !SharedImage(hOld))
        DestroyIcon(hOld);
    // The record owns the image now. Clearing the handle keeps a later DropPreview from destroying
    // an icon that is in use.
    Options.hPreview = 0;
    GlobalUnlock(lpWin->hFirstIcon);
    strcpy(lpWin->Path, Caption);
    lpWin->Locked = NewWin.Locked;
    // The window is told only when the setting really changes, and by a posted message, which is
    // handled after this function has let go of the records.
    if (CapOn && !lpWin->CapOn) {
        lpWin->CapOn = 1;
        PostMessage(OptionsWnd, WM_COMMAND, DFC_SHOWCAPTION, 0);
    } else if (!CapOn && lpWin->CapOn) {
        lpWin->CapOn = 0;
        PostMessage(OptionsWnd, WM_COMMAND, DFC_HIDECAPTION, 0);
    }
    // An existing caption window is taken down and shown again after Path was set, so that it is
    // built from the new caption.
    if (lpWin->hCapWnd && lpWin->CapOn) {
        DestroyCaption(lpWin);
        ShowDFCaption(lpWin);
    }
    UnlockWindow(OptionsWnd);
    InvalidateRect(OptionsWnd, NULL, FALSE);
    return TRUE;
}

static BOOL OptionsInit(HWND hDlg)
{
    LPWindowMem lpWin = LockWindow(hDFWnd);
    LPIconRecord lpIcon;
    RECT Desktop;
    char Line[300];

    OptionsWnd = hDFWnd;
    // Zeroed before the first possible failure, so that no handle from an earlier use is left to
    // be shown or destroyed.
    memset(&Options, 0, sizeof(Options));
    if (!lpWin)
        return FALSE;
    lpIcon = lpWin->hFirstIcon ? (LPIconRecord)GlobalLock(lpWin->hFirstIcon) : NULL;
    if (!lpIcon) {
        UnlockWindow(OptionsWnd);
        Problem("Error locking icon memory!");
        return FALSE;
    }
    // Both records are copied and unlocked at once; nothing stays locked while the user works in
    // the dialog.
    OptionsWin = *lpWin;
    Options.Icon = *lpIcon;
    GlobalUnlock(lpWin->hFirstIcon);
    UnlockWindow(OptionsWnd);

    GetWindowRect(GetDesktopWindow(), &Desktop);
    Centre(hDlg, &Desktop);
    Options.SavedKind = Options.Icon.Kind;
    IconFullPath(&Options.Icon, Line, 128);
    if (Options.Icon.Args[0]) {
        strcat(Line, " ");
        strcat(Line, Options.Icon.Args);
    }
    SetDlgItemText(hDlg, IDC_DFCMDLINE, Line);
    SetDlgItemText(hDlg, IDC_DFCAPTION, OptionsWin.Path);
    // IconFile is filled before the field is, so an EN_CHANGE raised by setting the text finds no
    // difference and FollowField returns at once.
    strcpy(Options.IconFile, Options.Icon.IconFile);
    SetDlgItemText(hDlg, IDC_DFICONFILE, Options.IconFile);
    CheckDlgButton(hDlg, IDC_DFCAPON, OptionsWin.CapOn ? 1 : 0);
    CheckDlgButton(hDlg, IDC_DFMOVEABLE, OptionsWin.Locked ? 0 : 1);
    SetFocus(GetDlgItem(hDlg, IDC_DFCAPTION));

    Options.Count = CountIcons(Options.IconFile);
    // The preview starts as the record's own image. Having hOwn equal to it keeps DropPreview from
    // destroying an icon the DeskFile still shows.
    Options.hOwn = Options.hPreview = Options.Icon.hIcon;
    Options.Index = Options.Icon.IconNum < 0 ? 0 : Options.Icon.IconNum;
    SetScrollRange(GetDlgItem(hDlg, IDC_ICONSCROLL), SB_CTL, 1, Options.Count, FALSE);
    SetScrollPos(GetDlgItem(hDlg, IDC_ICONSCROLL), SB_CTL, Options.Index + 1, TRUE);
    ShowWindow(GetDlgItem(hDlg, IDC_ICONSCROLL), Options.Count >= 2 ? SW_SHOW : SW_HIDE);
    PostMessage(GetDlgItem(hDlg, IDC_PREVIEW), STM_SETICON, (WPARAM)Options.hPreview, 0);
    return TRUE;
}

/* DFOPTIONSPROC: the options of the DeskFile that hDFWnd named when the dialog opened. */
BOOL CALLBACK DFOPTIONSPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam)
{
    switch (Message) {
    case WM_INITDIALOG:
        if (!OptionsInit(hDlg))
            EndDialog(hDlg, 0);
        // FALSE tells the dialog manager to leave the focus where OptionsInit put it, on the
        // caption field.
        return FALSE;
    case WM_PAINT:
        // The image is sent again whenever the dialog is painted; FALSE then lets the normal
        // painting go on.
        PostMessage(GetDlgItem(hDlg, IDC_PREVIEW), STM_SETICON, (WPARAM)Options.hPreview, 0);
        return FALSE;
    case WM_HSCROLL:
        Step(hDlg, &Options, IDC_DFICONFILE, GET_WM_HSCROLL_CODE(wParam, lParam),
             GET_WM_HSCROLL_POS(wParam, lParam));
        return TRUE;
    case WM_CTLCOLOR:
        if ((HWND)lParam == GetDlgItem(hDlg, IDC_DFICONFILE))
            FollowField(hDlg, &Options, IDC_DFICONFILE);
        return FALSE;
    case WM_CLOSE:
        DropPreview(&Options, 0);
        EndDialog(hDlg, 1);
        return TRUE;
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK:
            // After a refused text the dialog stays open with everything the user typed, so it can
            // be corrected.
            if (OptionsOK(hDlg))
                EndDialog(hDlg, 1);
            return TRUE;
        case IDCANCEL:
            DropPreview(&Options, 0);
            EndDialog(hDlg, 1);
            return TRUE;
        case IDC_DFREMOVE:
            DropPreview(&Options, 0);
            EndDialog(hDlg, 1);
            // Posted to the window remembered at opening, so the removal runs only after this
            // message has been dealt with, whatever hDFWnd names by then.
            PostMessage(OptionsWnd, WM_COMMAND, DFC_REMOVE, 0);
            return TRUE;
        case IDC_DFICONFILE:
            if (GET_WM_COMMAND_CMD(wParam, lParam) == EN_CHANGE)
                FollowField(hDlg, &Options, IDC_DFICONFILE);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

static BOOL ChooserInit(HWND hDlg)
{
    LPSelEntry lpSel;
    LPIconRecord lpIcon;
    RECT Over;
    char Read[128];

    // The result of this function is not looked at; ChooserReady carries it. After an early return
    // the dialog stays up, but OK and the automatic choice merely close it.
    ChooserReady = FALSE;
    memset(&Chooser, 0, sizeof(Chooser));
    ChooserWnd = CurrentWindow.hWnd;
    if (!CurrentWindow.hFirstSel || !(lpSel = (LPSelEntry)GlobalLock(CurrentWindow.hFirstSel)))
        return FALSE;
    ChooserIcon = GetIconHandle(&CurrentWindow, lpSel->IconIndex);
    GlobalUnlock(CurrentWindow.hFirstSel);
    lpIcon = ChooserIcon ? (LPIconRecord)GlobalLock(ChooserIcon) : NULL;
    if (!lpIcon)
        return FALSE;
    Chooser.Icon = *lpIcon;
    GlobalUnlock(ChooserIcon);
    // Path and Name joined form the section name, which is also the file whose icon is shown:
    // ChooserAuto passes it on as a file name.
    strcpy(ChooserSection, Chooser.Icon.Path);
    DFAppend(ChooserSection, Chooser.Icon.Name, sizeof(ChooserSection));
    ChooserReady = TRUE;

    if (IsWindow(ChooserWnd))
        GetWindowRect(ChooserWnd, &Over);
    else
        GetWindowRect(GetDesktopWindow(), &Over);
    Centre(hDlg, &Over);
    Chooser.SavedKind = Chooser.Icon.Kind;
    Chooser.hOwn = Chooser.Icon.hIcon;
    // "Default" comes back when the section has no IconName. The file itself is then the icon
    // file, the preview is the record's present image, and the index is the one last confirmed
    // with OK.
    GetPrivateProfileString(ChooserSection, "IconName", "Default", Read, sizeof(Read), PROFILE);
    if (strcmp(Read, "Default") == 0) {
        strcpy(Chooser.IconFile, ChooserSection);
        Chooser.hPreview = Chooser.Icon.hIcon;
        Chooser.Index = ChooserIndex;
    } else {
        char Number[3], File[150];
        strcpy(Chooser.IconFile, Read);
        GetPrivateProfileString(ChooserSection, "IconNum", "0", Number, sizeof(Number), PROFILE);
        Chooser.Index = (short)atoi(Number);
        if (Chooser.Index < 0)
            Chooser.Index = 0;
        strcpy(File, Chooser.IconFile);
        // This image may have been extracted for the dialog, so DropPreview may destroy it, unlike
        // the record's own image in the other branch.
        Chooser.hPreview = GetIconImage(hInst, &Chooser.Icon, File, Chooser.Index);
    }
    Chooser.Count = CountIcons(Chooser.IconFile);
    SetScrollRange(GetDlgItem(hDlg, IDC_ICONSCROLL), SB_CTL, 1, Chooser.Count, FALSE);
    SetScrollPos(GetDlgItem(hDlg, IDC_ICONSCROLL), SB_CTL, Chooser.Index + 1, TRUE);
    ShowWindow(GetDlgItem(hDlg, IDC_ICONSCROLL), Chooser.Count >= 2 ? SW_SHOW : SW_HIDE);
    SetDlgItemText(hDlg, IDC_SIFILE, Chooser.IconFile);
    SetFocus(GetDlgItem(hDlg, IDC_SIFILE));
    PostMessage(GetDlgItem(hDlg, IDC_PREVIEW), STM_SETICON, (WPARAM)Chooser.hPreview, 0);
    return TRUE;
}

/* Gives the record a new image, destroying its old extracted one. FALSE when the record is
 * gone (the image then belongs to nobody and is destroyed). */
static BOOL SetChosenImage(HICON hNew)
{
    LPIconRecord lpIcon = ChooserIcon ? (LPIconRecord)GlobalLock(ChooserIcon) : NULL;

    if (!lpIcon) {
        // The image the record had at opening was never the dialog's, so it is left alone even
        // when the record has gone.
        if (hNew && hNew != Chooser.hOwn && !SharedImage(hNew))
            DestroyIcon(hNew);
        return FALSE;
    }
    if (lpIcon->hIcon && lpIcon->hIcon != hNew && !SharedImage(lpIcon->hIcon))
        DestroyIcon(lpIcon->hIcon);
    lpIcon->hIcon = hNew;
    lpIcon->Kind = Chooser.SavedKind;
    GlobalUnlock(ChooserIcon);
    return TRUE;
}

static void ChooserOK(HWND hDlg)
{
    char Number[12];

    GetDlgItemText(hDlg, IDC_SIFILE, Chooser.IconFile, 128);
    // The record takes the image first, and the profile is written only if that worked. Index 4 of
    // "c:\windows\moricons.dll" is stored as IconName with that path and IconNum=4, which
    // ChooserInit reads back next time.
    if (SetChosenImage(Chooser.hPreview)) {
        itoa(Chooser.Index, Number, 10);
        WritePrivateProfileString(ChooserSection, "IconName", Chooser.IconFile, PROFILE);
        WritePrivateProfileString(ChooserSection, "IconNum", Number, PROFILE);
    }
    // Cleared in both cases: the image now belongs to the record or has been dealt with by
    // SetChosenImage.
    Chooser.hPreview = 0;
    ChooserIndex = Chooser.Index;
}

static void ChooserAuto(void)
{
    char Keys[10], File[150];

    WritePrivateProfileString(ChooserSection, "IconName", NULL, PROFILE);
    WritePrivateProfileString(ChooserSection, "IconNum", NULL, PROFILE);
    // A NULL key asks for the names of all keys left in the section. Ten bytes are enough, since
    // only empty or not matters; an empty section is removed, while one with other keys stays.
    if (GetPrivateProfileString(ChooserSection, NULL, "", Keys, sizeof(Keys), PROFILE) == 0)
        WritePrivateProfileString(ChooserSection, NULL, NULL, PROFILE);
    strcpy(File, ChooserSection);
    DropPreview(&Chooser, 0);
    // Icon 0 of the file itself takes the place of the chosen one. GetIconImage works on the
    // copied record, and SetChosenImage then puts the saved Kind into the live one.
    SetChosenImage(GetIconImage(hInst, &Chooser.Icon, File, 0));
}

/* SELICONPROC: an icon of one's choice for the one selected icon of a folder window. Cancel and
 * Close always end it. */
BOOL CALLBACK SELICONPROC(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam)
{
    // The first switch handles what must work without an icon record, above all closing. Messages
    // that need the record wait for the second switch, behind the ChooserReady test.
    switch (Message) {
    case WM_INITDIALOG:
        ChooserInit(hDlg);
        return FALSE;
    case WM_CLOSE:
        DropPreview(&Chooser, 0);
        EndDialog(hDlg, 1);
        return TRUE;
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDCANCEL:
            DropPreview(&Chooser, 0);
            EndDialog(hDlg, 1);
            return TRUE;
        case IDOK:
            if (ChooserReady)
                ChooserOK(hDlg);
            EndDialog(hDlg, 1);
            // The folder window draws the icon, so it is repainted, background included, to let
            // the new image replace the old.
            if (IsWindow(ChooserWnd))
                InvalidateRect(ChooserWnd, NULL, TRUE);
            return TRUE;
        case IDC_SIAUTO:
            if (ChooserReady)
                ChooserAuto();
            EndDialog(hDlg, 1);
            if (IsWindow(ChooserWnd))
                InvalidateRect(ChooserWnd, NULL, TRUE);
            return TRUE;
        case IDC_SIFILE:
            if (ChooserReady && GET_WM_COMMAND_CMD(wParam, lParam) == EN_CHANGE)
                FollowField(hDlg, &Chooser, IDC_SIFILE);
            return TRUE;
        }
        break;
    }
    if (!ChooserReady)
        return FALSE;
    switch (Message) {
    case WM_PAINT:
        PostMessage(GetDlgItem(hDlg, IDC_PREVIEW), STM_SETICON, (WPARAM)Chooser.hPreview, 0);
        return FALSE;
    case WM_HSCROLL:
        Step(hDlg, &Chooser, IDC_SIFILE, GET_WM_HSCROLL_CODE(wParam, lParam),
             GET_WM_HSCROLL_POS(wParam, lParam));
        return TRUE;
    case WM_CTLCOLOR:
        if ((HWND)lParam == GetDlgItem(hDlg, IDC_SIFILE))
            FollowField(hDlg, &Chooser, IDC_SIFILE);
        return FALSE;
    }
    return FALSE;
}
