// Scroll bars, list boxes and combo boxes: styles, messages, notification
// codes, the owner-draw structures and the scroll bar functions.
// Included by <windows.h> after <win16/dialog.h>, whose CTLCOLOR_ and
// DLGC_ codes it uses; not meant to be included alone.
#ifndef WIN16_LISTS_H_
#define WIN16_LISTS_H_

// ---------------------------------------------------------------------------
// Scroll bars

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

// Two names that share a value cannot both be cases of one switch, and the code alone does not
// tell left from up: 2 is both SB_PAGEUP and SB_PAGELEFT. The message, WM_HSCROLL or WM_VSCROLL,
// gives the axis.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_TOPALIGN 0x0002L
// The same bit as SBS_TOPALIGN, read according to the other styles: 0x0002 is a horizontal bar
// aligned at the top, 0x0003 (with SBS_VERT) a vertical one aligned left, 0x000A (with
// SBS_SIZEBOX) a size box at the top left.
#define SBS_LEFTALIGN 0x0002L
#define SBS_BOTTOMALIGN 0x0004L
#define SBS_RIGHTALIGN 0x0004L
#define SBS_SIZEBOXTOPLEFTALIGN 0x0002L
#define SBS_SIZEBOXBOTTOMRIGHTALIGN 0x0004L
#define SBS_SIZEBOX 0x0008L

#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003
#define ESB_DISABLE_LTUP 0x0001
#define ESB_DISABLE_RTDN 0x0002

// Only SB_CTL (on a SCROLLBAR control) is kept: USER draws no scroll bars
// of its own on WS_HSCROLL / WS_VSCROLL windows, so SB_HORZ and SB_VERT
// fail (0) and change nothing.  A position is kept inside the range; a
// range wider than 32767 is refused.  Returns the previous position.
INT SetScrollPos(HWND window, INT bar, INT position, BOOL redraw);
INT GetScrollPos(HWND window, INT bar);
// min > max is taken as max..min; min == max hides the thumb.
void SetScrollRange(HWND window, INT bar, INT min_position, INT max_position, BOOL redraw);
void GetScrollRange(HWND window, INT bar, LPINT min_position, LPINT max_position);

// ---------------------------------------------------------------------------
// Owner-drawn items

#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4

// ODA_ and ODS_ values are separate bits, to be tested with &. The ODT_ values above are plain
// numbers to compare with ==: ODT_COMBOBOX, 3, contains the bits of both ODT_MENU and ODT_LISTBOX.
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004

#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

#pragma pack(push, 2)
// Packing to 2 bytes keeps the 16-bit layout: five 2-byte fields put itemData at offset 10, and 10
// + 4 gives 14 bytes. With a DWORD's usual 4-byte alignment it would move to 12 and the size to
// 16.
typedef struct tagMEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  DWORD itemData;
} MEASUREITEMSTRUCT, FAR* LPMEASUREITEMSTRUCT;

// UINTs and handles take 2 bytes and the RECT 8, so hwndItem is at 10, hDC at 12, rcItem at 14 and
// itemData at 22, 26 bytes in all. Without the packing itemData would move to 24 and the size to
// 28.
typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  DWORD itemData;
} DRAWITEMSTRUCT, FAR* LPDRAWITEMSTRUCT;
#pragma pack(pop)
static_assert(sizeof(MEASUREITEMSTRUCT) == 14, "MEASUREITEMSTRUCT is 14 bytes");
static_assert(sizeof(DRAWITEMSTRUCT) == 26, "DRAWITEMSTRUCT is 26 bytes");

// ---------------------------------------------------------------------------
// List boxes

#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

// List box and combo box messages both count from WM_USER and overlap: 0x0401 is LB_ADDSTRING to a
// list box but CB_LIMITTEXT to a combo box. The kind of window has to be known before a number is
// sent or decoded.
#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_DIR (WM_USER + 14)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_GETSELCOUNT (WM_USER + 17)
#define LB_GETSELITEMS (WM_USER + 18)
#define LB_SETTABSTOPS (WM_USER + 19)
#define LB_GETHORIZONTALEXTENT (WM_USER + 20)
#define LB_SETHORIZONTALEXTENT (WM_USER + 21)
#define LB_SETCOLUMNWIDTH (WM_USER + 22)
#define LB_ADDFILE (WM_USER + 23)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_GETITEMRECT (WM_USER + 25)
#define LB_GETITEMDATA (WM_USER + 26)
#define LB_SETITEMDATA (WM_USER + 27)
#define LB_SELITEMRANGE (WM_USER + 28)
#define LB_SETANCHORINDEX (WM_USER + 29)
#define LB_GETANCHORINDEX (WM_USER + 30)
#define LB_SETCARETINDEX (WM_USER + 31)
#define LB_GETCARETINDEX (WM_USER + 32)
#define LB_SETITEMHEIGHT (WM_USER + 33)
#define LB_GETITEMHEIGHT (WM_USER + 34)
#define LB_FINDSTRINGEXACT (WM_USER + 35)

#define LB_OKAY 0
// Errors are negative because 0 is a valid index as well as LB_OKAY, so test a returned index
// against LB_ERR, not against zero.
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

// A notification code travels in the high word of WM_COMMAND's lParam, where -2 becomes 0xFFFE.
// Convert that word to a signed 16-bit value before comparing, since as an unsigned 65534 it does
// not equal -2.
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

#define DDL_READWRITE 0x0000
#define DDL_READONLY 0x0001
#define DDL_HIDDEN 0x0002
#define DDL_SYSTEM 0x0004
#define DDL_DIRECTORY 0x0010
#define DDL_ARCHIVE 0x0020
#define DDL_POSTMSGS 0x2000
#define DDL_DRIVES 0x4000
#define DDL_EXCLUSIVE 0x8000

// ---------------------------------------------------------------------------
// Combo boxes

#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
// The three kinds are numbers in the low two bits, not flags: 3 equals CBS_SIMPLE | CBS_DROPDOWN.
// Mask with 0x0003 and compare, or a drop-down list also passes a test for CBS_DROPDOWN.
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CBS_DISABLENOSCROLL 0x0800L

#define CB_GETEDITSEL (WM_USER + 0)
#define CB_LIMITTEXT (WM_USER + 1)
#define CB_SETEDITSEL (WM_USER + 2)
#define CB_ADDSTRING (WM_USER + 3)
#define CB_DELETESTRING (WM_USER + 4)
#define CB_DIR (WM_USER + 5)
#define CB_GETCOUNT (WM_USER + 6)
#define CB_GETCURSEL (WM_USER + 7)
#define CB_GETLBTEXT (WM_USER + 8)
#define CB_GETLBTEXTLEN (WM_USER + 9)
#define CB_INSERTSTRING (WM_USER + 10)
#define CB_RESETCONTENT (WM_USER + 11)
#define CB_FINDSTRING (WM_USER + 12)
#define CB_SELECTSTRING (WM_USER + 13)
#define CB_SETCURSEL (WM_USER + 14)
#define CB_SHOWDROPDOWN (WM_USER + 15)
#define CB_GETITEMDATA (WM_USER + 16)
#define CB_SETITEMDATA (WM_USER + 17)
#define CB_GETDROPPEDCONTROLRECT (WM_USER + 18)
#define CB_SETITEMHEIGHT (WM_USER + 19)
#define CB_GETITEMHEIGHT (WM_USER + 20)
#define CB_SETEXTENDEDUI (WM_USER + 21)
#define CB_GETEXTENDEDUI (WM_USER + 22)
#define CB_GETDROPPEDSTATE (WM_USER + 23)
#define CB_FINDSTRINGEXACT (WM_USER + 24)

#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

// This is -1, while CB_ERRSPACE and LBN_ERRSPACE are both -2, so the three names cannot stand in
// for one another.
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
// From here the numbers part from the LBN_ codes: 4 is LBN_SETFOCUS but CBN_KILLFOCUS, so a
// WM_COMMAND handler must know which kind of control sent the code.
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

#endif  // WIN16_LISTS_H_
