// The common dialogs (COMMDLG): Open, Color and Font.  Include it after
// <windows.h>.
//
// The structures keep the Windows 3.1 fields in their order, but their
// far pointers are host pointers, so they are larger than the 16-bit ones
// (76, 32 and 46 bytes there).  lStructSize must be sizeof of the
// structure declared here; any other size fails with CDERR_STRUCTSIZE.
//
// A dialog takes the program's own template with *_ENABLETEMPLATE
// (hInstance and lpTemplateName, the name found without regard to case)
// or a loaded template with *_ENABLETEMPLATEHANDLE (hInstance is then the
// global-memory handle of the template's bytes), else its standard one.
// With *_ENABLEHOOK, lpfnHook sees every message before the dialog does;
// a nonzero answer stops the dialog's own handling.  WM_INITDIALOG is the
// exception: the dialog fills its controls first, then the hook gets it
// with the structure's address in lParam, and the hook's answer is the
// dialog's answer (nonzero: the first control takes the focus).
#ifndef WIN16_COMMDLG_H_
#define WIN16_COMMDLG_H_

#include <windows.h>

typedef UINT(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT(CALLBACK* LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT(CALLBACK* LPCFHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

// ---------------------------------------------------------------------------
// Open and Save As

typedef struct tagOFN {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;        // pairs "description\0pattern;pattern\0", then "\0"
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;        // 1-based; 0: the custom filter
  LPSTR lpstrFile;           // in: initial name; out: drive, directory and name
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;      // out: the name alone
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  UINT nFileOffset;          // out: where the name starts in lpstrFile
  UINT nFileExtension;       // out: where the extension starts (after the dot)
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
} OPENFILENAME, FAR* LPOPENFILENAME;

#define OFN_READONLY 0x00000001L
#define OFN_OVERWRITEPROMPT 0x00000002L
#define OFN_HIDEREADONLY 0x00000004L
#define OFN_NOCHANGEDIR 0x00000008L
#define OFN_SHOWHELP 0x00000010L
#define OFN_ENABLEHOOK 0x00000020L
#define OFN_ENABLETEMPLATE 0x00000040L
#define OFN_ENABLETEMPLATEHANDLE 0x00000080L
#define OFN_NOVALIDATE 0x00000100L
#define OFN_ALLOWMULTISELECT 0x00000200L
#define OFN_EXTENSIONDIFFERENT 0x00000400L
#define OFN_PATHMUSTEXIST 0x00000800L
#define OFN_FILEMUSTEXIST 0x00001000L
#define OFN_CREATEPROMPT 0x00002000L
#define OFN_SHAREAWARE 0x00004000L
#define OFN_NOREADONLYRETURN 0x00008000L
#define OFN_NOTESTFILECREATE 0x00010000L

// Answers of a hook to SHAREVISTRING.
#define OFN_SHAREFALLTHROUGH 2
#define OFN_SHARENOWARN 1
#define OFN_SHAREWARN 0

// The "Open" dialog.  Nonzero when the user chose a file: lpstrFile then
// holds "d:\dir\name.ext" in the DOS form, nFileOffset and nFileExtension
// index it and lpstrFileTitle (when given) holds "name.ext".  0 when the
// user cancelled (CommDlgExtendedError 0) or on an error (its code; with
// FNERR_BUFFERTOOSMALL the first two bytes of lpstrFile hold the size
// needed).  Unless OFN_NOCHANGEDIR, the chosen file's directory becomes
// the current directory.  An lpstrInitialDir that is null, empty, too
// long, on an unmapped drive or no directory opens the current directory.
// A directory that cannot be read shows a message box and the dialog
// stays where it was.
BOOL GetOpenFileName(OPENFILENAME FAR* ofn);
// The "Save As" dialog is not built on this layer: it returns 0 with
// CDERR_DIALOGFAILURE.
BOOL GetSaveFileName(OPENFILENAME FAR* ofn);

// ---------------------------------------------------------------------------
// Color

typedef struct tagCHOOSECOLOR {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;            // a module (HINSTANCE) or a template handle, as Flags say
  COLORREF rgbResult;
  COLORREF FAR* lpCustColors;  // 16 colours, in and out
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
} CHOOSECOLOR, FAR* LPCHOOSECOLOR;

#define CC_RGBINIT 0x00000001L
#define CC_FULLOPEN 0x00000002L
#define CC_PREVENTFULLOPEN 0x00000004L
#define CC_SHOWHELP 0x00000008L
#define CC_ENABLEHOOK 0x00000010L
#define CC_ENABLETEMPLATE 0x00000020L
#define CC_ENABLETEMPLATEHANDLE 0x00000040L

// The "Color" dialog.  TRUE when the user confirmed: rgbResult is then
// the colour and lpCustColors the 16 custom colours; otherwise neither
// changes.  CC_RGBINIT starts on rgbResult (else on black), CC_FULLOPEN
// opens the spectrum half at once, CC_PREVENTFULLOPEN greys "Define
// Custom Colors >>", CC_SHOWHELP shows Help, which sends HELPMSGSTRING to
// the owner.  On OK the hook gets COLOROKSTRING (nonzero refuses the
// colour; the dialog stays); sending the dialog SETRGBSTRING with a
// colour in lParam selects it.  A null lpCustColors fails with
// CDERR_INITIALIZATION.  A template's control ids are in <colordlg.h>.
BOOL ChooseColor(CHOOSECOLOR FAR* cc);

// ---------------------------------------------------------------------------
// Font

typedef struct tagCHOOSEFONT {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;                   // the printer's DC with CF_PRINTERFONTS
  LOGFONT FAR* lpLogFont;
  INT iPointSize;            // out: tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  HINSTANCE hInstance;
  LPSTR lpszStyle;           // with CF_USESTYLE, in and out
  UINT nFontType;            // out: the *_FONTTYPE bits
  INT nSizeMin;              // with CF_LIMITSIZE, points
  INT nSizeMax;
} CHOOSEFONT, FAR* LPCHOOSEFONT;

#define CF_SCREENFONTS 0x00000001L
#define CF_PRINTERFONTS 0x00000002L
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_SHOWHELP 0x00000004L
#define CF_ENABLEHOOK 0x00000008L
#define CF_ENABLETEMPLATE 0x00000010L
#define CF_ENABLETEMPLATEHANDLE 0x00000020L
#define CF_INITTOLOGFONTSTRUCT 0x00000040L
#define CF_USESTYLE 0x00000080L
#define CF_EFFECTS 0x00000100L
#define CF_APPLY 0x00000200L
#define CF_ANSIONLY 0x00000400L
#define CF_NOVECTORFONTS 0x00000800L
#define CF_NOOEMFONTS CF_NOVECTORFONTS
#define CF_NOSIMULATIONS 0x00001000L
#define CF_LIMITSIZE 0x00002000L
#define CF_FIXEDPITCHONLY 0x00004000L
#define CF_WYSIWYG 0x00008000L
#define CF_FORCEFONTEXIST 0x00010000L
#define CF_SCALABLEONLY 0x00020000L
#define CF_TTONLY 0x00040000L
#define CF_NOFACESEL 0x00080000L
#define CF_NOSTYLESEL 0x00100000L
#define CF_NOSIZESEL 0x00200000L

// nFontType bits.
#define SIMULATED_FONTTYPE 0x8000
#define PRINTER_FONTTYPE 0x4000
#define SCREEN_FONTTYPE 0x2000
#define BOLD_FONTTYPE 0x0100
#define ITALIC_FONTTYPE 0x0200
#define REGULAR_FONTTYPE 0x0400

// Sent to the Font dialog: lParam is a LOGFONT FAR* to fill with the
// current selection.
#define WM_CHOOSEFONT_GETLOGFONT (WM_USER + 1)

BOOL ChooseFont(CHOOSEFONT FAR* cf);

// ---------------------------------------------------------------------------
// Messages the dialogs send their owner or hook, registered by these
// names with RegisterWindowMessage.

#define LBSELCHSTRING "commdlg_LBSelChangedNotify"
#define SHAREVISTRING "commdlg_ShareViolation"
#define FILEOKSTRING "commdlg_FileNameOK"
#define COLOROKSTRING "commdlg_ColorOK"
#define SETRGBSTRING "commdlg_SetRGBColor"
#define HELPMSGSTRING "commdlg_help"

// wParam of LBSELCHSTRING.
#define CD_LBSELNOITEMS (-1)
#define CD_LBSELCHANGE 0
#define CD_LBSELSUB 1
#define CD_LBSELADD 2

// ---------------------------------------------------------------------------
// Errors

// The code of the last common dialog call's failure; 0 after a success or
// a cancel.
DWORD CommDlgExtendedError(void);

#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_GENERALCODES 0x0000
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_LOADSTRFAILURE 0x0005
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOADRESFAILURE 0x0007
#define CDERR_LOCKRESFAILURE 0x0008
#define CDERR_MEMALLOCFAILURE 0x0009
#define CDERR_MEMLOCKFAILURE 0x000A
#define CDERR_NOHOOK 0x000B
#define CDERR_REGISTERMSGFAIL 0x000C

#define CFERR_CHOOSEFONTCODES 0x2000
#define CFERR_NOFONTS 0x2001
#define CFERR_MAXLESSTHANMIN 0x2002

#define FNERR_FILENAMECODES 0x3000
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

#define CCERR_CHOOSECOLORCODES 0x5000

#endif  // WIN16_COMMDLG_H_
