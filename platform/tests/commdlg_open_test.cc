// GetOpenFileName and the machinery of the common dialogs, driven on the
// headless screen as a person would: clicks, double-clicks, typed keys.
#include <windows.h>
#include <commdlg.h>
#include <ctl3d.h>
#include <dlgs.h>
#include <dos.h>
#include <win16/testing.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog_test_fixture.h"
#include "modal_driver.h"
#include "temp_dir.h"

namespace {

namespace wt = win16::testing;
using testsupport::Alt;
using testsupport::CentreOf;
using testsupport::Click;
using testsupport::ClickListItem;
using testsupport::Key;
using testsupport::ModalDriver;
using testsupport::ScopedCurrentDirectory;
using testsupport::Type;

// Reads a control's text into a fixed buffer, so at most 511 characters come back and longer text
// is cut there.
std::string Text(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Copies a list box's strings in display order, so a comparison with an expected vector checks
// sorting as well as content. It works for the owner-drawn lists of this dialog because they keep
// their strings.
std::vector<std::string> ListItems(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  std::vector<std::string> items;
  int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence the extra byte.
    std::vector<char> text(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1);
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    items.push_back(text.data());
  }
  return items;
}

// Finds an item by exact, case-sensitive text. A miss is recorded as a non-fatal failure and gives
// index 0, so the calling step still runs on, with the first item.
int FindItem(HWND dialog, int id, const std::string& text) {
  std::vector<std::string> items = ListItems(dialog, id);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] == text) return static_cast<int>(i);
  }
  ADD_FAILURE() << "no item \"" << text << "\" in list " << id;
  return 0;
}


// Label and pattern alternate, each ended by a NUL. The literal's own terminator follows the last
// written one, and that empty string ends the list.
constexpr char kFilter[] = "Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";

// Drive C is a temporary tree, drive D another; the current directory is
// C's Pics.
class OpenDialogTest : public ::testing::Test {
 protected:
  // The initializers read c_ and d_, which works because both are declared ahead of drives_ and
  // cwd_. The body then fills the trees before a dialog can list them.
  OpenDialogTest()
      : drives_("WIN16_DRIVES", ("C=" + c_.path() + ";D=" + d_.path()).c_str()),
        cwd_(c_.MakeDir("Pics")) {
    wt::ResetHeadlessScreen();
    c_.Write("Quotes/Monday.txt", "m");
    // The upper-case extension and the lower-case first letter are deliberate: the tests rely on
    // the filter, the sort order and the name lookup all ignoring case.
    c_.Write("Quotes/tuesday.TXT", "t");
    c_.Write("Quotes/notes.doc", "n");
    // Old is made before Gone, so a listing with Gone first shows sorting and not creation order.
    c_.MakeDir("Quotes/Old");
    c_.MakeDir("Quotes/Gone");
    c_.Write("Pics/sea.bmp", "");
    d_.Write("readme.txt", "");
    ofn_.lStructSize = sizeof ofn_;
    ofn_.lpstrFile = file_;
    ofn_.nMaxFile = sizeof file_;
    ofn_.lpstrFilter = kFilter;
    // Filter indexes count from 1, so this picks the "*.txt" pair.
    ofn_.nFilterIndex = 1;
    ofn_.lpstrFileTitle = title_;
    ofn_.nMaxFileTitle = sizeof title_;
    // With this flag the dialog leaves the process's current directory alone. Tests that add
    // options use |= to keep it; one test clears it on purpose.
    ofn_.Flags = OFN_NOCHANGEDIR;
  }
  ~OpenDialogTest() override { wt::ResetHeadlessScreen(); }

  // Runs the dialog under `steps`; fails the test when a step was left.
  BOOL Run(std::vector<testsupport::Step> steps) {
    // GetOpenFileName does not return until the dialog ends, so the steps have to be driven from
    // inside its modal loop. The call gets the fixture's own ofn_, which lets a test read the
    // returned fields and buffers afterwards.
    return ModalDriver(std::move(steps)).Run([this] { return GetOpenFileName(&ofn_); });
  }

  // Declaration order matters here: members are built from top to bottom and destroyed in reverse,
  // so the directories exist before the drive map and current directory refer to them, and outlive
  // both.
  testsupport::TempDir c_, d_;
  testsupport::ScopedEnv drives_;
  ScopedCurrentDirectory cwd_;
  OPENFILENAME ofn_{};
  // The structure points straight at this buffer and at title_, so a test presets the file name by
  // writing here before Run.
  char file_[260] = "";
  char title_[64] = "";
};

TEST_F(OpenDialogTest, BadCallsFailWithTheirCodeAndShowNothing) {
  // One way to break a valid structure, with the error it must produce. The lambdas capture
  // nothing, which is what lets them convert to the plain function pointer.
  struct Case {
    const char* what;
    void (*spoil)(OPENFILENAME*);
    DWORD code;
  };
  const Case cases[] = {
      {"the Win16 size", [](OPENFILENAME* o) { o->lStructSize = 76; }, CDERR_STRUCTSIZE},
      {"size 0", [](OPENFILENAME* o) { o->lStructSize = 0; }, CDERR_STRUCTSIZE},
      {"no file buffer", [](OPENFILENAME* o) { o->lpstrFile = nullptr; }, CDERR_INITIALIZATION},
      {"a buffer of size 0", [](OPENFILENAME* o) { o->nMaxFile = 0; }, CDERR_INITIALIZATION},
      {"hook flag, no hook", [](OPENFILENAME* o) { o->Flags |= OFN_ENABLEHOOK; }, CDERR_NOHOOK},
      {"template flag, no name",
       [](OPENFILENAME* o) { o->Flags |= OFN_ENABLETEMPLATE; o->hInstance = wt::ProgramInstance(); },
       CDERR_NOTEMPLATE},
      {"template flag, no instance",
       [](OPENFILENAME* o) { o->Flags |= OFN_ENABLETEMPLATE; o->lpTemplateName = "X"; }, CDERR_NOHINSTANCE},
      {"a template that is not there",
       [](OPENFILENAME* o) {
         // Flag, instance and name are all given here, so the earlier argument checks pass and it
         // is the resource lookup itself that fails.
         o->Flags |= OFN_ENABLETEMPLATE;
         o->hInstance = wt::ProgramInstance();
         o->lpTemplateName = "NoSuchTemplate";
       },
       CDERR_FINDRESFAILURE},
      {"template handle 0", [](OPENFILENAME* o) { o->Flags |= OFN_ENABLETEMPLATEHANDLE; }, CDERR_NOTEMPLATE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case spoils a fresh copy, so the damage of one case does not carry over into the next.
    OPENFILENAME ofn = ofn_;
    c.spoil(&ofn);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), c.code);
    // The call must fail before a window appears. No driver is running in this test, so a dialog
    // that did open would have nobody to close it.
    EXPECT_TRUE(wt::TopLevelWindows().empty());
  }
  EXPECT_FALSE(GetOpenFileName(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
  EXPECT_FALSE(GetSaveFileName(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_DIALOGFAILURE)) << "Save As is not built";
}

TEST_F(OpenDialogTest, EscapeCancelsAndLeavesTheBuffersAlone) {
  // The trailing space would reveal a dialog that trims the name and writes it back even when
  // cancelled.
  std::strcpy(file_, "Keep Me ");
  ofn_.lpstrInitialDir = "c:\\quotes";
  EXPECT_FALSE(Run({[](HWND) { Key(VK_ESCAPE); }}));
  // Cancel and failure both return FALSE; an extended error of 0 is what tells a cancel apart.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_STREQ(file_, "Keep Me ");
  EXPECT_STREQ(title_, "");
}

TEST_F(OpenDialogTest, OpensTheInitialDirectoryAndListsItsTreeFilesAndDrives) {
  // Upper case and a trailing backslash go in, and the display must show neither: a lower-case
  // drive letter, then the directory as it is spelled on disk.
  ofn_.lpstrInitialDir = "C:\\QUOTES\\";
  Run({[](HWND dialog) {
    EXPECT_EQ(Text(dialog, stc1), "c:\\Quotes") << "the host's spelling";
    // The tree holds the path from the root down to the open directory, followed by that
    // directory's children in sorted order.
    EXPECT_EQ(ListItems(dialog, lst2), (std::vector<std::string>{"c:\\", "Quotes", "Gone", "Old"}));
    HWND tree = GetDlgItem(dialog, lst2);
    std::vector<DWORD> data;
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<DWORD>(SendMessage(tree, LB_GETITEMDATA, i, 0)));
    // The low word is the depth and bit 0x10000 marks a closed folder. The root is 0, Quotes is 1,
    // and Gone and Old are 0x10000 + 2.
    EXPECT_EQ(data, (std::vector<DWORD>{0, 1, 0x10002, 0x10002})) << "levels; the last two closed";
    EXPECT_EQ(SendMessage(tree, LB_GETCURSEL, 0, 0), 1) << "the open directory is selected";
    // notes.doc is held back by the "*.txt" filter, while tuesday.TXT passes because matching
    // ignores case.
    EXPECT_EQ(ListItems(dialog, lst1), (std::vector<std::string>{"Monday.txt", "tuesday.TXT"}));
    EXPECT_EQ(Text(dialog, edt1), "*.txt");
    EXPECT_EQ(SendDlgItemMessage(dialog, cmb2, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendDlgItemMessage(dialog, cmb2, CB_GETCURSEL, 0, 0), 0) << "drive C";
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, chx1)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, pshHelp))) << "no OFN_SHOWHELP";
    Key(VK_ESCAPE);
  }});
}

TEST_F(OpenDialogTest, AMissingEmptyOrWrongInitialDirectoryOpensTheCurrentOne) {
  // 603 characters, far beyond the 260 of the fixture's file buffer, to show that an overlong
  // directory is rejected like a missing one.
  std::string long_dir = "c:\\" + std::string(600, 'a');
  // In order: no directory, an empty one, a file instead of a directory, a drive that is not
  // mapped, a missing path and an overlong one. Each must fall back to Pics, the current directory
  // set by the fixture.
  const char* initial[] = {nullptr, "", "c:\\Quotes\\Monday.txt", "q:\\nowhere", "c:\\no\\such", long_dir.c_str()};
  for (const char* dir : initial) {
    // The trace message is built from the pointer as a string, so null needs a text of its own.
    SCOPED_TRACE(dir == nullptr ? "null" : dir);
    ofn_.lpstrInitialDir = dir;
    Run({[](HWND dialog) {
      EXPECT_EQ(Text(dialog, stc1), "c:\\Pics");
      Key(VK_ESCAPE);
    }});
  }
}

TEST_F(OpenDialogTest, TypingANameAndEnterReturnsTheHostSpellingInDosForm) {
  ofn_.lpstrInitialDir = "c:\\quotes";
  ASSERT_TRUE(Run({[](HWND) {
    // The keys go to whatever has the focus. The result can be right only if the edit starts
    // focused with its pattern selected, so that typing replaces "*.txt" instead of adding to it.
    Type("monday.txt");
    Key(VK_RETURN);
  }}));
  EXPECT_STREQ(file_, "c:\\Quotes\\Monday.txt");
  // Both offsets count characters from the start of the path. "c:\Quotes\" is 10 long, so the name
  // starts at 10; "Monday." adds 7, so the extension starts at 17, after the dot.
  EXPECT_EQ(ofn_.nFileOffset, 10u);
  EXPECT_EQ(ofn_.nFileExtension, 17u);
  EXPECT_STREQ(title_, "Monday.txt");
  EXPECT_EQ(ofn_.Flags & OFN_READONLY, 0u);
  unsigned attributes = 0;
  EXPECT_EQ(_dos_getfileattr(file_, &attributes), 0u) << "what comes back opens";
}

TEST_F(OpenDialogTest, DoubleClicksOpenDirectoriesAndAFileClickFillsTheName) {
  ofn_.lpstrInitialDir = "c:\\";
  ofn_.Flags |= OFN_FILEMUSTEXIST;
  // The effect of an input is checked in the step after the one that sent it, since the dialog has
  // to process the input in between. Merging two steps would test the old state.
  ASSERT_TRUE(Run({
      [](HWND dialog) { ClickListItem(dialog, lst2, FindItem(dialog, lst2, "Quotes"), 2); },
      [](HWND dialog) {
        EXPECT_EQ(Text(dialog, stc1), "c:\\Quotes");
        // "All Files" from the type list, by the keyboard.
        SetFocus(GetDlgItem(dialog, cmb1));
        // Moves the type list from its first entry to its second; the change alone refilters the
        // files, without Enter.
        Key(VK_DOWN);
      },
      [](HWND dialog) {
        EXPECT_EQ(Text(dialog, edt1), "*.*");
        EXPECT_EQ(ListItems(dialog, lst1), (std::vector<std::string>{"Monday.txt", "notes.doc", "tuesday.TXT"}));
        // Item 1 is notes.doc in the order just checked. A single click fills the name but must
        // leave the dialog open for the steps that follow.
        ClickListItem(dialog, lst1, 1);
      },
      [](HWND dialog) {
        EXPECT_EQ(Text(dialog, edt1), "notes.doc");
        ClickListItem(dialog, lst2, 0, 2);  // back to the root
      },
      [](HWND dialog) {
        EXPECT_EQ(Text(dialog, stc1), "c:\\");
        EXPECT_EQ(ListItems(dialog, lst2), (std::vector<std::string>{"c:\\", "Pics", "Quotes"}));
        Alt('N');  // "File &Name:" selects the edit's text
      },
      [](HWND dialog) {
        // The name is relative to the directory now open, the root, so it resolves to
        // c:\Quotes\notes.doc. The file must exist, because OFN_FILEMUSTEXIST is set.
        Type("quotes\\notes.doc");
        Click(CentreOf(dialog, IDOK));
      },
  }));
  EXPECT_STREQ(file_, "c:\\Quotes\\notes.doc");
  EXPECT_EQ(ofn_.nFilterIndex, 1u) << "the caller's index is not touched";
}

TEST_F(OpenDialogTest, EnterInTheTreeOpensTheSelectedFolderThenConfirms) {
  ofn_.lpstrInitialDir = "c:\\Quotes";
  // The preset name goes into the edit and survives the change of folder, so the final Enter has
  // something to return. No file x exists, which is accepted because OFN_FILEMUSTEXIST is not set.
  std::strcpy(file_, "x");
  ASSERT_TRUE(Run({
      [](HWND dialog) {
        SetFocus(GetDlgItem(dialog, lst2));
        // The selection starts on Quotes at index 1, so two presses reach index 3 by way of index
        // 2.
        Key(VK_DOWN);  // Gone
        Key(VK_DOWN);  // Old
        Key(VK_RETURN);
      },
      [](HWND dialog) {
        EXPECT_EQ(Text(dialog, stc1), "c:\\Quotes\\Old");
        Key(VK_RETURN);  // the open folder is selected: confirm
      },
  }));
  EXPECT_STREQ(file_, "c:\\Quotes\\Old\\x");
  // "c:\Quotes\Old\" is 14 characters and x is one more, so 15 is the index of the closing NUL.
  EXPECT_EQ(ofn_.nFileExtension, 15u) << "no extension: the terminator";
}

// The edit takes a pattern, a directory, or a drive with a pattern. None of these is a file name,
// so Enter updates the lists and the dialog stays open for the next step.
TEST_F(OpenDialogTest, TypedPatternsFilterAndTypedDirectoriesOpen) {
  ofn_.lpstrInitialDir = "c:\\Quotes";
  Run({
      [](HWND) {
        Type("*.doc");
        Key(VK_RETURN);
      },
      [](HWND dialog) {
        EXPECT_EQ(ListItems(dialog, lst1), (std::vector<std::string>{"notes.doc"}));
        // Resolved against the open directory: up from c:\Quotes to the root, then into Pics
        // whatever the case.
        SetDlgItemText(dialog, edt1, "..\\pics");
        Key(VK_RETURN);
      },
      [](HWND dialog) {
        EXPECT_EQ(Text(dialog, stc1), "c:\\Pics");
        EXPECT_EQ(Text(dialog, edt1), "*.doc") << "the pattern stays";
        // Drive and pattern in one entry: both the directory and the filter change, so D's
        // readme.txt is listed although the pattern was "*.doc" before.
        SetDlgItemText(dialog, edt1, "d:*.txt");
        Key(VK_RETURN);
      },
      [](HWND dialog) {
        EXPECT_EQ(Text(dialog, stc1), "d:\\");
        EXPECT_EQ(ListItems(dialog, lst1), (std::vector<std::string>{"readme.txt"}));
        EXPECT_EQ(SendDlgItemMessage(dialog, cmb2, CB_GETCURSEL, 0, 0), 1) << "the drive list follows";
        Key(VK_ESCAPE);
      },
  });
}

TEST_F(OpenDialogTest, ChoosingADriveOpensIt) {
  // No initial directory is given, so the dialog opens on drive C. Moving the selection in the
  // drive list is enough to switch; no Enter is needed.
  Run({
      [](HWND dialog) {
        SetFocus(GetDlgItem(dialog, cmb2));
        Key(VK_DOWN);
      },
      [](HWND dialog) {
        EXPECT_EQ(Text(dialog, stc1), "d:\\");
        Key(VK_ESCAPE);
      },
  });
}

TEST_F(OpenDialogTest, MissingFilesAndPathsShowABoxAndTheDialogStays) {
  ofn_.lpstrInitialDir = "c:\\Quotes";
  ofn_.Flags |= OFN_FILEMUSTEXIST;
  ofn_.lpstrDefExt = "txt";
  ASSERT_TRUE(Run({
      [](HWND) {
        Type("friday.txt");
        Key(VK_RETURN);
      },
      [](HWND dialog) {
        // Here the directory part is missing as well, and the box must report the path and not the
        // file.
        SetDlgItemText(dialog, edt1, "nowhere\\a.txt");
        Key(VK_RETURN);
      },
      [](HWND dialog) {
        // The lookup tries the name with "txt" added, and tuesday.txt then matches tuesday.TXT on
        // disk.
        SetDlgItemText(dialog, edt1, "tuesday");  // the default extension makes it exist
        Key(VK_RETURN);
      },
  }));
  // The boxes are read after the dialog has ended, in the order shown. Two are expected from three
  // names, since the third one succeeds.
  std::vector<wt::MessageBoxInfo> boxes = wt::MessageBoxesShown();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "friday.txt\nFile not found.\nPlease verify the correct filename was given.");
  EXPECT_EQ(boxes[0].caption, "Open");
  EXPECT_NE(boxes[1].text.find("Path does not exist"), std::string::npos) << boxes[1].text;
  EXPECT_STREQ(file_, "c:\\Quotes\\tuesday.TXT") << "found without regard to case";
}

TEST_F(OpenDialogTest, DefaultExtensionReadOnlyAndExtensionDifferent) {
  ofn_.lpstrInitialDir = "c:\\Quotes";
  ofn_.lpstrDefExt = "txt";
  ASSERT_TRUE(Run({[](HWND dialog) {
    // Ticks the read-only box, whose state comes back in Flags as OFN_READONLY.
    CheckDlgButton(dialog, chx1, BST_CHECKED);
    SetDlgItemText(dialog, edt1, "new");
    Key(VK_RETURN);
  }}));
  EXPECT_STREQ(file_, "c:\\Quotes\\new.txt");
  // "new" received the default extension, so the extension does not differ and only the read-only
  // bit may be set.
  EXPECT_EQ(ofn_.Flags & (OFN_READONLY | OFN_EXTENSIONDIFFERENT), static_cast<DWORD>(OFN_READONLY));

  // Flags is assigned afresh because the first call left OFN_READONLY in it, and the second run
  // uses the same structure.
  ofn_.Flags = OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_SHOWHELP;
  ASSERT_TRUE(Run({[](HWND dialog) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, chx1)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, pshHelp)));
    SetDlgItemText(dialog, edt1, "notes.doc");
    Key(VK_RETURN);
  }}));
  // "doc" is not the default "txt", which sets OFN_EXTENSIONDIFFERENT. With the box hidden,
  // read-only must stay clear.
  EXPECT_EQ(ofn_.Flags & (OFN_READONLY | OFN_EXTENSIONDIFFERENT), static_cast<DWORD>(OFN_EXTENSIONDIFFERENT));
}

TEST_F(OpenDialogTest, ABufferTooSmallGivesTheSizeNeeded) {
  ofn_.lpstrInitialDir = "c:\\Quotes";
  // Only the stated size shrinks. The real buffer still has 260 bytes, so the test can look at the
  // byte behind the limit without leaving the array.
  ofn_.nMaxFile = 8;
  EXPECT_FALSE(Run({[](HWND) {
    Type("monday.txt");
    Key(VK_RETURN);
  }}));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  // On this error the first two bytes hold the size needed, low byte first. The path has 20
  // characters and a terminator, so they are 21 and 0.
  EXPECT_EQ(static_cast<unsigned char>(file_[0]) | (static_cast<unsigned char>(file_[1]) << 8),
            static_cast<int>(std::strlen("c:\\Quotes\\Monday.txt") + 1));
  EXPECT_EQ(file_[8], '\0') << "nothing written past nMaxFile";
}

TEST_F(OpenDialogTest, AVanishedDirectoryShowsABoxAndTheOpenOneStays) {
  ofn_.lpstrInitialDir = "c:\\Quotes";
  std::string gone = c_ / "Quotes/Gone";
  Run({
      [gone](HWND dialog) {
        // The folder is removed on the host after the tree was filled, so its item is still there
        // to be double-clicked.
        std::filesystem::remove(gone);
        ClickListItem(dialog, lst2, FindItem(dialog, lst2, "Gone"), 2);
      },
      [](HWND dialog) {
        EXPECT_EQ(Text(dialog, stc1), "c:\\Quotes");
        // The double-click had moved the selection to Gone; after the failure it must return to
        // Quotes, the directory still open.
        EXPECT_EQ(SendDlgItemMessage(dialog, lst2, LB_GETCURSEL, 0, 0), 1);
        Key(VK_ESCAPE);
      },
  });
  ASSERT_EQ(wt::MessageBoxesShown().size(), 1u);
  EXPECT_EQ(wt::MessageBoxesShown()[0].text, "c:\\Quotes\\Gone\nThe directory cannot be read.");
}

TEST_F(OpenDialogTest, WithoutNoChangeDirTheCurrentDirectoryFollows) {
  ofn_.lpstrInitialDir = "c:\\Quotes";
  // Dropping OFN_NOCHANGEDIR is the point here. The other flags were clear already, so x need not
  // exist in Old.
  ofn_.Flags = 0;
  ASSERT_TRUE(Run({[](HWND dialog) {
    SetDlgItemText(dialog, edt1, "Old\\x");
    Key(VK_RETURN);
  }}));
  // With a null buffer getcwd allocates the string itself, so the test has to free it. The
  // comparison uses host paths because the process's real directory is meant to have moved.
  char* cwd = getcwd(nullptr, 0);
  EXPECT_EQ(std::filesystem::path(cwd), std::filesystem::path(c_ / "Quotes/Old"));
  free(cwd);
}

TEST_F(OpenDialogTest, ThousandsOfEntriesAreListedSorted) {
  testsupport::TempDir big;
  for (int i = 0; i < 2000; ++i) big.MakeDir("dir" + std::to_string(i));
  for (int i = 0; i < 20000; ++i) big.Write("file" + std::to_string(i) + ".txt", "");
  // Remaps drive C for the rest of this test. It is declared after big, so it is destroyed first
  // and the mapping does not outlast the directory.
  testsupport::ScopedEnv drives("WIN16_DRIVES", ("C=" + big.path()).c_str());
  ofn_.lpstrInitialDir = "c:\\";
  Run({[](HWND dialog) {
    std::vector<std::string> files = ListItems(dialog, lst1);
    ASSERT_EQ(files.size(), 20000u);
    // The order is by text and not by number: file10.txt comes before file2.txt.
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end(),
                               [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }));
    // The 2000 directories plus the root item itself.
    EXPECT_EQ(ListItems(dialog, lst2).size(), 2001u);
    Key(VK_END);
    Key(VK_ESCAPE);
  }});
}

// ---------------------------------------------------------------------------
// The hook and the templates (the machinery every common dialog shares)

struct HookLog {
  // What LoggingHook saw, in order of arrival, together with the test's means of answering. The
  // tree count is taken during WM_INITDIALOG because a later count could not show that the lists
  // were filled before the hook ran.
  std::vector<UINT> messages;
  LPARAM init_lparam = 0;
  size_t tree_items_at_init = 0;
  // A plain function pointer, so a test can assign only a lambda without captures. Null means the
  // hook answers 0 and lets the dialog carry on.
  UINT (*answer)(HWND, UINT, WPARAM, LPARAM) = nullptr;
};
// The hook is a bare callback with no room for a test pointer, so it finds its log here. It is set
// only while an OpenDialogHookTest exists.
HookLog* g_log = nullptr;

// Records the message before asking answer, so refused messages are logged too. A nonzero result
// keeps the dialog from handling the message itself.
UINT CALLBACK LoggingHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  g_log->messages.push_back(message);
  if (message == WM_INITDIALOG) {
    g_log->init_lparam = lparam;
    g_log->tree_items_at_init = static_cast<size_t>(SendDlgItemMessage(dialog, lst2, LB_GETCOUNT, 0, 0));
  }
  return g_log->answer != nullptr ? g_log->answer(dialog, message, wparam, lparam) : 0;
}

class OpenDialogHookTest : public OpenDialogTest {
 protected:
  // The base constructor has already filled ofn_ and log_ is already built, so this body only adds
  // the hook to a valid structure.
  OpenDialogHookTest() {
    g_log = &log_;
    ofn_.Flags |= OFN_ENABLEHOOK;
    // The hook is passed as a procedure instance, which the destructor must release with
    // FreeProcInstance.
    ofn_.lpfnHook = (LPOFNHOOKPROC)MakeProcInstance((FARPROC)LoggingHook, wt::ProgramInstance());
    ofn_.lpstrInitialDir = "c:\\Quotes";
  }
  ~OpenDialogHookTest() override {
    FreeProcInstance((FARPROC)ofn_.lpfnHook);
    g_log = nullptr;
  }
  HookLog log_;
};

TEST_F(OpenDialogHookTest, TheHookGetsTheFilledDialogWithTheStructureAndCanRefuseOk) {
  log_.answer = [](HWND, UINT message, WPARAM wparam, LPARAM) -> UINT {
    // The counter is static because the lambda cannot capture, so WM_INITDIALOG resets it for each
    // dialog. The first OK raises it to 1, the first FILEOKSTRING to 2, and after that nothing is
    // refused. Returning the incremented value makes the refusal nonzero.
    static int refusals = 0;
    if (message == WM_INITDIALOG) refusals = 0;
    if (message == WM_COMMAND && wparam == IDOK && refusals == 0) return ++refusals;  // the first OK only
    if (message == RegisterWindowMessage(FILEOKSTRING) && refusals == 1) return ++refusals;
    return 0;
  };
  ASSERT_TRUE(Run({
      [](HWND) { Key(VK_RETURN); },  // the hook takes it
      [](HWND dialog) {
        SetDlgItemText(dialog, edt1, "Monday.txt");
        Key(VK_RETURN);  // FILEOKSTRING refused
      },
      [](HWND) { Key(VK_RETURN); },
  }));
  // The hook must receive the caller's own structure, not a copy, so the addresses are compared.
  EXPECT_EQ(log_.init_lparam, reinterpret_cast<LPARAM>(&ofn_));
  EXPECT_EQ(log_.tree_items_at_init, 4u) << "the dialog fills its lists before the hook sees it";
  // The first OK never got as far as FILEOKSTRING; the second was refused there and the third
  // passed, which makes two.
  EXPECT_EQ(std::count(log_.messages.begin(), log_.messages.end(), RegisterWindowMessage(FILEOKSTRING)), 2);
  EXPECT_STREQ(file_, "c:\\Quotes\\Monday.txt");
}

TEST_F(OpenDialogHookTest, AHookThatDestroysTheDialogEndsItWithoutAResult) {
  log_.answer = [](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> UINT {
    // Destroys the window and still returns 0, so the dialog goes on to process OK for a window
    // that no longer exists.
    if (message == WM_COMMAND && wparam == IDOK) DestroyWindow(dialog);
    return 0;
  };
  std::strcpy(file_, "monday.txt");
  EXPECT_FALSE(Run({[](HWND) { Key(VK_RETURN); }}));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // An accepted name would have come back as a full path, so the bare name shows that nothing was
  // written.
  EXPECT_STREQ(file_, "monday.txt");
  EXPECT_TRUE(wt::TopLevelWindows().empty());
}

TEST_F(OpenDialogHookTest, AHookAnsweringNonzeroToEverythingStillEnds) {
  log_.answer = [](HWND, UINT, WPARAM, LPARAM) -> UINT { return 1; };
  // Nothing the dialog does itself happens; a close from outside still ends the loop.
  EXPECT_FALSE(Run({[](HWND dialog) {
    EXPECT_EQ(SendDlgItemMessage(dialog, lst2, LB_GETCOUNT, 0, 0), 4) << "WM_INITDIALOG is the dialog's first";
    // Escape would not work here, since the hook swallows the command it produces. EndDialog ends
    // the loop without passing through the hook's answer.
    EndDialog(dialog, IDCANCEL);
  }}));
}

// A program's own template, named in another case, with the file controls
// below the visible edge, and the same template from a handle.
constexpr char kOwnTemplate[] = R"(
PICKDIR DIALOG 8, 25, 158, 134
STYLE WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
FONT 8, "Helv"
BEGIN
  CONTROL "", 1121, "LISTBOX", LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 5, 32, 92, 68
  CONTROL "", 1137, "COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 5, 114, 92, 68
  CONTROL "&OK", 1, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 103, 7, 50, 14
  CONTROL "&Cancel", 2, "BUTTON", WS_TABSTOP | WS_CHILD | WS_VISIBLE, 103, 25, 50, 14
  CONTROL "&Help", 1038, "BUTTON", WS_TABSTOP | WS_CHILD | WS_VISIBLE, 103, 43, 50, 14
  CONTROL "", 1088, "STATIC", SS_NOPREFIX | WS_CHILD | WS_VISIBLE, 5, 18, 92, 9
  CONTROL "", 1152, "EDIT", ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE, 10, 155, 90, 12
  CONTROL "", 1120, "LISTBOX", LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER | WS_VSCROLL | WS_CHILD | WS_VISIBLE, 10, 171, 90, 68
  CONTROL "", 1136, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE, 10, 253, 90, 68
  CONTROL "&Read Only", 1040, "BUTTON", BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE, 110, 155, 50, 12
END
)";

TEST_F(OpenDialogHookTest, AProgramTemplateFoundWithoutCaseOrByHandleWorksWithHiddenControls) {
  dialogtest::ScriptModule module(kOwnTemplate);
  log_.answer = [](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> UINT {
    // The name field lies outside the visible area, so the hook supplies the name when OK arrives.
    // Returning 0 afterwards lets the dialog read that text and finish.
    if (message == WM_COMMAND && wparam == IDOK) SetDlgItemText(dialog, edt1, "x");
    return 0;
  };
  ofn_.Flags |= OFN_ENABLETEMPLATE;
  ofn_.hInstance = module.instance();
  ofn_.lpTemplateName = "PickDir";
  // The template has no caption of its own, so the title bar text can only come from here.
  ofn_.lpstrTitle = "Pick";
  ASSERT_TRUE(Run({[](HWND dialog) {
    char caption[32] = "";
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Pick");
    RECT client, edit;
    GetClientRect(dialog, &client);
    GetWindowRect(GetDlgItem(dialog, edt1), &edit);
    // Converts a single POINT, which covers just left and top of the rectangle. Right and bottom
    // remain screen coordinates, so only edit.top may be compared.
    ScreenToClient(dialog, reinterpret_cast<POINT*>(&edit));
    // In the template the edit starts at y 155 while the dialog is 134 units high.
    EXPECT_GE(edit.top, client.bottom) << "the file name lies below the edge";
    Click(CentreOf(dialog, IDOK));
  }}));
  EXPECT_STREQ(file_, "c:\\Quotes\\x");

  // The same bytes from a global-memory block.
  HRSRC found = FindResource(module.instance(), "pickdir", RT_DIALOG);
  ASSERT_NE(found, 0);
  DWORD size = SizeofResource(module.instance(), found);
  // A moveable block is addressed by handle, so it must be locked for the copy and unlocked again
  // before the handle goes to the dialog.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  HGLOBAL loaded = LoadResource(module.instance(), found);
  std::memcpy(GlobalLock(block), LockResource(loaded), size);
  GlobalUnlock(block);
  UnlockResource(loaded);
  FreeResource(loaded);
  // The two template flags name different sources, so one is cleared as the other is set. With the
  // handle flag, hInstance carries the memory block instead of a module.
  ofn_.Flags = (ofn_.Flags & ~OFN_ENABLETEMPLATE) | OFN_ENABLETEMPLATEHANDLE;
  ofn_.hInstance = block;
  ASSERT_TRUE(Run({[](HWND dialog) { Click(CentreOf(dialog, IDOK)); }}));
  EXPECT_STREQ(file_, "c:\\Quotes\\x");
  // The block still belongs to the caller after the dialog returns, and can be freed only then.
  GlobalFree(block);
}

TEST_F(OpenDialogTest, SnapshotOfTheStandardDialogIn3d) {
  // Registration and automatic subclassing must come before the dialog is created, or its controls
  // would be drawn flat.
  ASSERT_TRUE(Ctl3dRegister(wt::ProgramInstance()));
  Ctl3dAutoSubclass(wt::ProgramInstance());
  ofn_.lpstrInitialDir = "c:\\Quotes";
  Run({[](HWND dialog) {
    HWND tree = GetDlgItem(dialog, lst2);
    RECT item{};
    SendMessage(tree, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));  // a closed folder
    // The horizontal offset is 2 + 2 * 8 + 6 = 24 pixels from the item's left edge, where the 2 *
    // 8 is the indent for level two. Vertically it takes the middle of the row.
    POINT at{static_cast<INT>(item.left + 2 + 2 * 8 + 6), static_cast<INT>(item.top + (item.bottom - item.top) / 2)};
    ClientToScreen(tree, &at);
    EXPECT_EQ(wt::ScreenPixel(at.x, at.y), RGB(255, 255, 0)) << "a yellow folder, indented two levels";
    // The picture has to be taken before Escape, while the dialog is still on the screen.
    if (const char* dir = std::getenv("WIN16_TEST_SNAPSHOTS")) wt::WriteScreenPng(std::string(dir) + "/commdlg_open.png");
    Key(VK_ESCAPE);
  }});
  Ctl3dUnregister(wt::ProgramInstance());
}

}  // namespace
