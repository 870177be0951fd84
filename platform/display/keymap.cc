/*
 * Turns an X keysym into the Windows virtual-key code a program expects. VirtualKeyFromKeysym
 * first computes the code for runs that are consecutive in both code sets (letters, digits, keypad
 * digits, function keys), then searches a table for the rest, and falls back to
 * kUnknownVirtualKey. Nothing here changes after compilation, so calls need no order and no
 * locking.
 */
#include "display/keymap.h"

#include <X11/keysym.h>

namespace win16::display {
namespace {

// Virtual-key codes (documented values).
constexpr int kVkBack = 0x08, kVkTab = 0x09, kVkClear = 0x0C, kVkReturn = 0x0D;
constexpr int kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkPause = 0x13,
              kVkCapital = 0x14;
constexpr int kVkEscape = 0x1B, kVkSpace = 0x20, kVkPrior = 0x21, kVkNext = 0x22,
              kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27,
              kVkDown = 0x28, kVkSnapshot = 0x2C, kVkInsert = 0x2D, kVkDelete = 0x2E;
constexpr int kVkLWin = 0x5B, kVkRWin = 0x5C, kVkApps = 0x5D;
// Numpad0 and F1 are only the bases of their runs; VirtualKeyFromKeysym adds the offset for the
// other keys.
constexpr int kVkNumpad0 = 0x60, kVkMultiply = 0x6A, kVkAdd = 0x6B, kVkSeparator = 0x6C,
              kVkSubtract = 0x6D, kVkDecimal = 0x6E, kVkDivide = 0x6F, kVkF1 = 0x70;
constexpr int kVkNumLock = 0x90, kVkScroll = 0x91;
// The punctuation keys of a US keyboard.
constexpr int kVkOem1 = 0xBA, kVkOemPlus = 0xBB, kVkOemComma = 0xBC, kVkOemMinus = 0xBD,
              kVkOemPeriod = 0xBE, kVkOem2 = 0xBF, kVkOem3 = 0xC0, kVkOem4 = 0xDB,
              kVkOem5 = 0xDC, kVkOem6 = 0xDD, kVkOem7 = 0xDE;

// One row of the table; several keysyms may share a code, so the mapping cannot be read backwards.
struct KeysymVk {
  unsigned long keysym;
  int vk;
};

// Keypad keysyms that NumLock off produces get the codes of the separate navigation keys, so
// KP_Left and Left look the same to a program. Shifted symbols such as a colon have no row: they
// would come out as unknown, hence the need for the unshifted keysym.
constexpr KeysymVk kTable[] = {
    {XK_BackSpace, kVkBack},     {XK_Tab, kVkTab},           {XK_ISO_Left_Tab, kVkTab},
    {XK_Return, kVkReturn},      {XK_Escape, kVkEscape},     {XK_space, kVkSpace},
    {XK_Shift_L, kVkShift},      {XK_Shift_R, kVkShift},     {XK_Control_L, kVkControl},
    {XK_Control_R, kVkControl},  {XK_Alt_L, kVkMenu},        {XK_Alt_R, kVkMenu},
    {XK_Meta_L, kVkMenu},        {XK_Meta_R, kVkMenu},       {XK_ISO_Level3_Shift, kVkMenu},
    {XK_Pause, kVkPause},        {XK_Caps_Lock, kVkCapital}, {XK_Prior, kVkPrior},
    {XK_Next, kVkNext},          {XK_End, kVkEnd},           {XK_Home, kVkHome},
    {XK_Left, kVkLeft},          {XK_Up, kVkUp},             {XK_Right, kVkRight},
    {XK_Down, kVkDown},          {XK_Print, kVkSnapshot},    {XK_Insert, kVkInsert},
    {XK_Delete, kVkDelete},      {XK_Super_L, kVkLWin},      {XK_Super_R, kVkRWin},
    {XK_Menu, kVkApps},          {XK_Num_Lock, kVkNumLock},  {XK_Scroll_Lock, kVkScroll},
    {XK_KP_Multiply, kVkMultiply}, {XK_KP_Add, kVkAdd},      {XK_KP_Separator, kVkSeparator},
    {XK_KP_Subtract, kVkSubtract}, {XK_KP_Decimal, kVkDecimal}, {XK_KP_Divide, kVkDivide},
    {XK_KP_Enter, kVkReturn},    {XK_KP_Space, kVkSpace},    {XK_KP_Tab, kVkTab},
    {XK_KP_Home, kVkHome},       {XK_KP_End, kVkEnd},        {XK_KP_Prior, kVkPrior},
    {XK_KP_Next, kVkNext},       {XK_KP_Left, kVkLeft},      {XK_KP_Up, kVkUp},
    {XK_KP_Right, kVkRight},     {XK_KP_Down, kVkDown},      {XK_KP_Insert, kVkInsert},
    {XK_KP_Delete, kVkDelete},   {XK_KP_Begin, kVkClear},    {XK_semicolon, kVkOem1},
    {XK_equal, kVkOemPlus},      {XK_comma, kVkOemComma},    {XK_minus, kVkOemMinus},
    {XK_period, kVkOemPeriod},   {XK_slash, kVkOem2},        {XK_grave, kVkOem3},
    {XK_bracketleft, kVkOem4},   {XK_backslash, kVkOem5},    {XK_bracketright, kVkOem6},
    {XK_apostrophe, kVkOem7},
};

}  // namespace

int VirtualKeyFromKeysym(unsigned long keysym) {
  // Both cases meet on the capital: XK_c is 2 past XK_a and gives 'A' + 2 = 0x43, as XK_C does on
  // the next line.
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>('A' + (keysym - XK_A));
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>('0' + (keysym - XK_0));
  // XK_KP_4 gives 0x60 + 4 = 0x64, distinct from the 0x34 of the digit row.
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return kVkNumpad0 + static_cast<int>(keysym - XK_KP_0);
  // F1..F24 are consecutive in both code sets.
  if (keysym >= XK_F1 && keysym <= XK_F24) return kVkF1 + static_cast<int>(keysym - XK_F1);
  for (const KeysymVk& entry : kTable) {
    if (entry.keysym == keysym) return entry.vk;
  }
  return kUnknownVirtualKey;
}

// A plain range test over the keypad block of keysyms, so it also takes in Enter and the
// operators.
bool IsKeypadKeysym(unsigned long keysym) {
  return keysym >= XK_KP_Space && keysym <= XK_KP_Equal;
}

}  // namespace win16::display
