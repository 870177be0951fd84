// ChooseFont driven as a person drives it, on the headless screen with the
// known fonts of the test launcher's font configuration.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "commdlg/font_list.h"
#include "dialog_test_fixture.h"
#include "modal_driver.h"

namespace {

namespace wt = win16::testing;
using win16::commdlg::AllFontFaces;
using win16::commdlg::FontFace;

using testsupport::Click;
using testsupport::Step;
using testsupport::Type;

// Finds the dialog by its contents: the first visible top-level window with a child numbered cmb1.
// The owner window is also top-level and visible, but it has no such child and is passed over. A
// dialog built from a program's own template is found as well, provided the template keeps that
// id. Returns 0 while no dialog is up.
HWND FontDialogWindow() {
  for (const wt::TopLevelInfo& top : wt::TopLevelWindows()) {
    if (top.visible && GetDlgItem(top.window, cmb1) != 0) return top.window;
  }
  return 0;
}

// Holds one ChooseFont call's worth of state. cf_ points at font_, so a test prepares both, calls
// Run, and then reads the results from the same two members.
class FontDialogTest : public dialogtest::DialogTest {
 protected:
  // Also called by hand in the middle of tests that loop over cases. It clears both structures and
  // resets Flags, so Init and any extra flags have to come after it.
  void SetUp() override {
    DialogTest::SetUp();
    owner_ = CreateWindow("STATIC", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0,
                          nullptr);
    std::memset(&font_, 0, sizeof font_);
    std::memset(&cf_, 0, sizeof cf_);
    cf_.lStructSize = sizeof cf_;
    cf_.hwndOwner = owner_;
    cf_.lpLogFont = &font_;
    cf_.Flags = CF_SCREENFONTS;
  }
  void TearDown() override {
    DestroyWindow(owner_);
    DialogTest::TearDown();
  }

  void Init(const char* face, int height, int weight = FW_NORMAL, bool italic = false) {
    // strncpy copies at most LF_FACESIZE - 1 characters and pads the rest with zeros. The last
    // byte is still zero from SetUp, so the name stays terminated even when it is cut.
    std::strncpy(font_.lfFaceName, face, LF_FACESIZE - 1);
    font_.lfHeight = static_cast<INT>(height);
    font_.lfWeight = static_cast<INT>(weight);
    font_.lfItalic = italic ? 1 : 0;
    // Without this flag the dialog does not start from the LOGFONT. It is added with |= so that
    // flags set before Init survive.
    cf_.Flags |= CF_INITTOLOGFONTSTRUCT;
  }

  // Runs ChooseFont with `steps`, one each timer tick; the last should
  // close the dialog.
  BOOL Run(std::vector<Step> steps) {
    // ChooseFont is modal, so Run returns after the dialog has closed. Steps may therefore capture
    // a test's locals by reference, as long as those locals are declared before the call.
    return testsupport::ModalDriver(std::move(steps), FontDialogWindow).Run([this] { return ChooseFont(&cf_); });
  }

  static std::string Text(HWND dialog, int id) {
    // Starts empty, so a control that gives no text reads as "".
    char text[256] = "";
    GetDlgItemText(dialog, static_cast<INT>(id), text, sizeof text);
    return text;
  }
  // The text of the list item a combo box has selected, "" for none.
  static std::string Selected(HWND dialog, int id) {
    // Keeps the low 16 bits as a signed number, so CB_ERR becomes -1 whether it arrives as 0xFFFF
    // or as a wider -1.
    const auto index = static_cast<int16_t>(SendDlgItemMessage(dialog, static_cast<INT>(id), CB_GETCURSEL, 0, 0));
    if (index < 0) return "";
    // CB_GETLBTEXT takes no buffer length, so an item must fit in 255 characters and its
    // terminator.
    char text[256] = "";
    SendDlgItemMessage(dialog, static_cast<INT>(id), CB_GETLBTEXT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(text));
    return text;
  }
  static std::vector<std::string> Items(HWND dialog, int id) {
    std::vector<std::string> items;
    const auto count = SendDlgItemMessage(dialog, static_cast<INT>(id), CB_GETCOUNT, 0, 0);
    // A count of CB_ERR is negative, so the loop does not run and the result is an empty list.
    for (LRESULT i = 0; i < count; ++i) {
      char text[256] = "";
      SendDlgItemMessage(dialog, static_cast<INT>(id), CB_GETLBTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }

  static void FocusItem(HWND dialog, int id) { SetFocus(GetDlgItem(dialog, static_cast<INT>(id))); }
  // Replaces a simple combo box's text by typing, as after a mnemonic.
  static void TypeInto(HWND dialog, int id, const std::string& text) {
    // Key and Type send to whichever window has the focus, so the focus must move before anything
    // is pressed.
    FocusItem(dialog, id);
    // The low word is the start and the high word the end of the selection; 0xFFFF is -1, which
    // means to the end of the text. The Delete that follows then empties the box.
    SendDlgItemMessage(dialog, static_cast<INT>(id), CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
    Key(VK_DELETE);
    Type(text);
  }
  static void ClickItem(HWND dialog, int id, const std::string& text) {
    testsupport::ClickComboItem(GetDlgItem(dialog, static_cast<INT>(id)), text);
  }
  static void Snapshot(const std::string& name) {
    // Writes a picture only when the environment variable names a directory; otherwise a test run
    // leaves no files.
    if (const char* keep = std::getenv("WIN16_TEST_SNAPSHOTS")) {
      wt::WriteScreenPng(std::string(keep) + "/" + name + ".png");
    }
  }

  HWND owner_ = 0;
  // ChooseFont writes its answer here through cf_.lpLogFont.
  LOGFONT font_;
  CHOOSEFONT cf_;
};

// Compares exactly, including case, unlike the face lookup in the dialog, which accepts "courier
// new" for "Courier New".
bool Listed(const std::string& name) {
  for (const FontFace& face : AllFontFaces()) {
    if (face.name == name) return true;
  }
  return false;
}

TEST(FontListTest, NamesFontconfigFamiliesAndMappedWindowsFacesOnceSorted) {
  const std::vector<FontFace>& faces = AllFontFaces();
  for (const char* name : {"Arial", "Courier New", "Times New Roman", "Liberation Sans",
                           "Liberation Mono", "DejaVu Sans", "DejaVu Serif", "System", "Helv",
                           "MS Sans Serif", "Courier"}) {
    EXPECT_TRUE(Listed(name)) << name;
  }
  EXPECT_FALSE(Listed("Nimbus Sans")) << "only the fonts of the test configuration";
  EXPECT_FALSE(Listed("Wingdings")) << "a Windows name fontconfig does not map is not offered";
  // Each name must be strictly less than the next. An equal pair compares as 0 and fails, so one
  // check covers both the order and the absence of duplicates.
  for (size_t i = 1; i < faces.size(); ++i) {
    EXPECT_LT(win16::commdlg::CompareFaceNames(faces[i - 1].name, faces[i].name), 0)
        << faces[i - 1].name << " before " << faces[i].name << ": sorted, each once";
  }
  for (const FontFace& face : faces) {
    if (face.name == "Arial" || face.name == "Liberation Mono") {
      EXPECT_TRUE(face.truetype && face.scalable) << face.name;
      // One bit stands for each style, so 0xF is all four. The test for CF_NOSIMULATIONS counts
      // these same bits.
      EXPECT_EQ(face.styles, 0xFu) << face.name << " has all four styles of its own";
    }
    if (face.name == "System") {
      EXPECT_FALSE(face.truetype) << "a raster face has no TrueType mark";
    }
    if (face.name == "Courier New") {
      EXPECT_EQ(face.pitch_and_family, FIXED_PITCH | FF_MODERN);
    }
  }
  // Compares addresses, not contents: a second call must hand back the same vector, so references
  // to it stay usable.
  EXPECT_EQ(&AllFontFaces(), &faces) << "the list is kept";
}

TEST_F(FontDialogTest, BadCallsFailWithTheirCodeAndShowNothing) {
  struct Case {
    const char* name;
    // Damages one aspect of an otherwise valid structure, so the error code can be tied to that
    // aspect.
    std::function<void(CHOOSEFONT&)> spoil;
    DWORD error;
  };
  const Case cases[] = {
      {"Win16 size", [](CHOOSEFONT& cf) { cf.lStructSize = 46; }, CDERR_STRUCTSIZE},
      {"no LOGFONT", [](CHOOSEFONT& cf) { cf.lpLogFont = nullptr; }, CDERR_INITIALIZATION},
      {"hook flag, no hook", [](CHOOSEFONT& cf) { cf.Flags |= CF_ENABLEHOOK; }, CDERR_NOHOOK},
      {"template flag, no name",
       [](CHOOSEFONT& cf) {
         cf.Flags |= CF_ENABLETEMPLATE;
         // A valid instance is supplied so that the missing template name is the only thing wrong.
         cf.hInstance = wt::ProgramInstance();
       },
       CDERR_NOTEMPLATE},
      {"no such template",
       [](CHOOSEFONT& cf) {
         cf.Flags |= CF_ENABLETEMPLATE;
         cf.hInstance = wt::ProgramInstance();
         cf.lpTemplateName = "NoSuchFontDialog";
       },
       CDERR_FINDRESFAILURE},
      {"printer fonts only", [](CHOOSEFONT& cf) { cf.Flags = CF_PRINTERFONTS; }, CFERR_NOFONTS},
      {"limits crossed",
       [](CHOOSEFONT& cf) {
         cf.Flags |= CF_LIMITSIZE;
         cf.nSizeMin = 20;
         cf.nSizeMax = 10;
       },
       CFERR_MAXLESSTHANMIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case spoils its own copy, so no damage carries over to the next. The copy is shallow,
    // and lpLogFont still points at font_ unless the case changes it.
    CHOOSEFONT cf = cf_;
    c.spoil(cf);
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(CommDlgExtendedError(), c.error);
    // The one remaining window is the owner made in SetUp.
    EXPECT_EQ(wt::TopLevelWindows().size(), 1u) << "no dialog was left behind";
  }
  // With no structure there is nothing for a spoil function to change, so the null pointer is
  // tried apart from the table.
  EXPECT_FALSE(ChooseFont(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
}

TEST_F(FontDialogTest, OpensOnTheCallersFontAndOkReturnsTheSelection) {
  struct Case {
    const char* face;
    // Heights relate to points at 96 pixels per inch: -16 gives 16 * 72 / 96 = 12 points, reported
    // as 120 tenths. -13 gives 9.75, shown as 10, and 10 points convert back to 13.33 pixels, so
    // the height is still -13. A weight of FW_SEMIBOLD has no style of its own in the list and
    // comes back as FW_BOLD.
    int height, weight;
    bool italic;
    const char* face_shown;
    const char* style_shown;
    const char* size_shown;
    // What OK gives back.
    int out_height, out_weight, point_tenths;
    UINT font_type;
    BYTE pitch_and_family;
  };
  const Case cases[] = {
      {"Arial", -16, FW_BOLD, true, "Arial", "Bold Italic", "12", -16, FW_BOLD, 120,
       SCREEN_FONTTYPE | BOLD_FONTTYPE | ITALIC_FONTTYPE, VARIABLE_PITCH | FF_SWISS},
      {"courier new", -13, FW_NORMAL, false, "Courier New", "Regular", "10", -13, FW_NORMAL, 100,
       SCREEN_FONTTYPE | REGULAR_FONTTYPE, FIXED_PITCH | FF_MODERN},
      {"Times New Roman", -32, FW_SEMIBOLD, false, "Times New Roman", "Bold", "24", -32, FW_BOLD,
       240, SCREEN_FONTTYPE | BOLD_FONTTYPE, VARIABLE_PITCH | FF_ROMAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    // The framework has already called SetUp once and will call TearDown once at the end, so this
    // pair keeps the calls balanced.
    TearDown();  // a fresh dialog owner for each case
    SetUp();
    Init(c.face, c.height, c.weight, c.italic);
    std::string face, style, size;
    const BOOL result = Run({[&](HWND dialog) {
      // The selections must be read before Enter is pressed, because the controls are gone once
      // the dialog closes.
      face = Selected(dialog, cmb1);
      style = Selected(dialog, cmb2);
      size = Selected(dialog, cmb3);
      Key(VK_RETURN);
    }});
    EXPECT_TRUE(result);
    EXPECT_EQ(face, c.face_shown);
    EXPECT_EQ(style, c.style_shown);
    EXPECT_EQ(size, c.size_shown);
    EXPECT_STREQ(font_.lfFaceName, c.face_shown);
    EXPECT_EQ(font_.lfHeight, c.out_height);
    EXPECT_EQ(font_.lfWeight, c.out_weight);
    EXPECT_EQ(font_.lfItalic != 0, c.italic);
    EXPECT_EQ(cf_.iPointSize, c.point_tenths);
    EXPECT_EQ(cf_.nFontType, c.font_type);
    EXPECT_EQ(font_.lfPitchAndFamily, c.pitch_and_family);
    EXPECT_EQ(font_.lfCharSet, ANSI_CHARSET);
  }
}

TEST_F(FontDialogTest, OddLogFontsOpenSafely) {
  struct Case {
    const char* name;
    const char* face;
    // -32768 is the lowest 16-bit value, and its magnitude does not fit in a signed 16-bit number.
    // A positive height measures the whole character cell, internal leading included, so the point
    // size does not follow from the height alone and the test asks only for a positive number.
    int height;
    const char* face_shown;
    bool size_empty;
  };
  const Case cases[] = {
      {"missing face", "No Such Face", -16, "No Such Face", false},
      {"height 0: the default size", "Arial", 0, "Arial", false},
      {"height -32768: no size", "Arial", -32768, "Arial", true},
      {"positive height: the cell", "Arial", 19, "Arial", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();  // a fresh dialog owner for each case
    SetUp();
    Init(c.face, c.height);
    // Taken after Init, so the byte comparison below covers exactly what the caller handed in.
    const LOGFONT before = font_;
    std::string face, size;
    EXPECT_FALSE(Run({[&](HWND dialog) {
      // Reads the edit text, not the selection: a face that is not in the list has no item to
      // select but must still be shown.
      face = Text(dialog, cmb1);
      size = Text(dialog, cmb3);
      Key(VK_ESCAPE);
    }}));
    EXPECT_EQ(face, c.face_shown);
    EXPECT_EQ(size.empty(), c.size_empty) << size;
    if (!c.size_empty) {
      // atoi gives 0 for text that is not a number, so this also rejects a size box filled with
      // something else.
      EXPECT_GT(std::atoi(size.c_str()), 0) << size;
    }
    EXPECT_EQ(std::memcmp(&before, &font_, sizeof font_), 0) << "Cancel changes nothing";
    // A zero code is what tells a cancelled dialog from a failed call, since both return FALSE.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
  }
}

TEST_F(FontDialogTest, TypingSelectsTheMatchingItemAndATypedSizeStands) {
  Init("Arial", -16);
  std::string face_selected, face_text, style_selected, size_selected;
  EXPECT_TRUE(Run({
      [](HWND dialog) { TypeInto(dialog, cmb1, "cour"); },
      [&](HWND dialog) {
        // Looks one step after the typing, when the dialog has had time to react to it.
        face_selected = Selected(dialog, cmb1);
        face_text = Text(dialog, cmb1);
        // Continues after "cour", which completes "Courier New". If the match on "Courier" had
        // replaced the typed text, the result would be wrong.
        Type("ier New");
        Key(VK_TAB);
      },
      // Keys go to the window that has the focus when they are pressed.
      [](HWND) { Type("bo"); },
      [&](HWND dialog) {
        // Two letters are enough: "bo" already selects Bold, ahead of Bold Italic.
        style_selected = Selected(dialog, cmb2);
        Type("ld");
        Key(VK_TAB);
      },
      [](HWND) { Type("13"); },
      [&](HWND dialog) {
        size_selected = Selected(dialog, cmb3);
        Key(VK_RETURN);
      },
  }));
  EXPECT_EQ(face_selected, "Courier") << "the first face that starts with the typed text";
  EXPECT_EQ(face_text, "cour") << "the typed text stays";
  EXPECT_EQ(style_selected, "Bold");
  EXPECT_EQ(size_selected, "") << "13 is not in the list";
  EXPECT_STREQ(font_.lfFaceName, "Courier New");
  EXPECT_EQ(font_.lfWeight, FW_BOLD);
  // 13 * 96 / 72 is 17.33, rounded to 17 and negated because it is a character height.
  EXPECT_EQ(font_.lfHeight, -17) << "13 points at 96 pixels per inch";
  EXPECT_EQ(cf_.iPointSize, 130);
}

TEST_F(FontDialogTest, ForceFontExistRefusesWhatIsNotThereAndStaysOpen) {
  Init("Arial", -16);
  cf_.Flags |= CF_FORCEFONTEXIST;
  struct Refusal {
    int box;
    const char* typed;
    const char* message_start;
  };
  const Refusal refusals[] = {
      {cmb1, "Arual", "There is no font with that name."},
      {cmb2, "Heavy", "There is no style of this font by that name."},
      {cmb3, "big", "Size must be a number."},
      {cmb3, "1000", "Size must be between 1 and 999 points."},
  };
  // Every refusal adds two steps, one that provokes the message and one that notes the focus and
  // repairs the field. The repair matters: the next refusal must find a single bad field.
  std::vector<Step> steps;
  std::vector<int> focus_after;
  for (const Refusal& r : refusals) {
    // The case is copied into the lambda, which runs after this loop has ended.
    steps.push_back([r](HWND dialog) {
      TypeInto(dialog, r.box, r.typed);
      Key(VK_RETURN);
    });
    steps.push_back([&focus_after, r](HWND dialog) {
      // The focus is in the edit control inside the combo box, so its parent carries the id to
      // compare.
      focus_after.push_back(GetDlgCtrlID(GetParent(GetFocus())));
      // Put it right again.
      TypeInto(dialog, r.box, r.box == cmb1 ? "Arial" : r.box == cmb2 ? "Regular" : "12");
    });
  }
  steps.push_back([](HWND) { Key(VK_RETURN); });
  EXPECT_TRUE(Run(steps));
  const std::vector<wt::MessageBoxInfo> boxes = wt::MessageBoxesShown();
  // Stops the test on a mismatch, because the loop below uses the same index for the messages, the
  // refusals and the recorded focus.
  ASSERT_EQ(boxes.size(), std::size(refusals));
  for (size_t i = 0; i < boxes.size(); ++i) {
    // rfind with position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(boxes[i].text.rfind(refusals[i].message_start, 0), 0u) << boxes[i].text;
    EXPECT_EQ(boxes[i].caption, "Font");
    EXPECT_EQ(focus_after[i], refusals[i].box) << "the field at fault has the focus";
  }
  EXPECT_STREQ(font_.lfFaceName, "Arial");
  EXPECT_EQ(font_.lfHeight, -16);
}

TEST_F(FontDialogTest, ClickingAFaceKeepsStyleAndSizeAndGetLogFontFollows) {
  Init("Arial", -16, FW_BOLD);
  cf_.Flags |= CF_EFFECTS;
  LOGFONT live{};
  std::string style, size;
  EXPECT_FALSE(Run({
      [](HWND dialog) { ClickItem(dialog, cmb1, "Liberation Mono"); },
      [&](HWND dialog) {
        style = Selected(dialog, cmb2);
        size = Selected(dialog, cmb3);
        CheckDlgButton(dialog, chx2, 1);
        // Asks the open dialog for its current choice and has it written to a separate LOGFONT.
        // The caller's font_ stays untouched until OK.
        SendMessage(dialog, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&live));
        // Comes after the query, so live still holds 12 points; the change to 20 is pending when
        // Escape drops it.
        ClickItem(dialog, cmb3, "20");
      },
      [](HWND) { Key(VK_ESCAPE); },
  }));
  EXPECT_EQ(style, "Bold");
  EXPECT_EQ(size, "12");
  EXPECT_STREQ(live.lfFaceName, "Liberation Mono");
  EXPECT_EQ(live.lfWeight, FW_BOLD);
  EXPECT_EQ(live.lfHeight, -16);
  EXPECT_EQ(live.lfUnderline, 1);
  EXPECT_STREQ(font_.lfFaceName, "Arial") << "Cancel leaves the caller's font";
}

TEST_F(FontDialogTest, FlagsChooseTheFacesStylesSizesAndControlsShown) {
  struct Case {
    const char* name;
    DWORD flags;
    std::function<void(HWND)> check;
  };
  const Case cases[] = {
      {"fixed pitch only", CF_FIXEDPITCHONLY,
       [](HWND dialog) {
         const std::vector<std::string> faces = Items(dialog, cmb1);
         EXPECT_NE(std::find(faces.begin(), faces.end(), "Courier New"), faces.end());
         EXPECT_EQ(std::find(faces.begin(), faces.end(), "Arial"), faces.end());
       }},
      {"TrueType only", CF_TTONLY,
       [](HWND dialog) {
         const std::vector<std::string> faces = Items(dialog, cmb1);
         EXPECT_EQ(std::find(faces.begin(), faces.end(), "System"), faces.end());
         EXPECT_NE(std::find(faces.begin(), faces.end(), "Arial"), faces.end());
       }},
      {"no effects, no apply, no help", 0,
       [](HWND dialog) {
         for (int id : {grp1, chx1, chx2, stc4, cmb4, psh3, pshHelp}) {
           EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, static_cast<INT>(id)))) << id;
         }
         EXPECT_EQ(Items(dialog, cmb3).size(), 16u) << "the standard sizes";
         EXPECT_EQ(Items(dialog, cmb2),
                   (std::vector<std::string>{"Regular", "Italic", "Bold", "Bold Italic"}));
       }},
      {"effects, apply and help", CF_EFFECTS | CF_APPLY | CF_SHOWHELP,
       [](HWND dialog) {
         for (int id : {grp1, chx1, chx2, stc4, cmb4, psh3, pshHelp}) {
           EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, static_cast<INT>(id)))) << id;
         }
         EXPECT_EQ(Items(dialog, cmb4).size(), 16u) << "the VGA colours";
       }},
      {"limited sizes", CF_LIMITSIZE,
       [](HWND dialog) {
         // Both limits are included. 13 lies between them but is missing because it is not among
         // the listed sizes.
         EXPECT_EQ(Items(dialog, cmb3), (std::vector<std::string>{"10", "11", "12", "14"}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();  // a fresh dialog owner for each case
    SetUp();
    Init("Arial", -16);
    cf_.Flags |= c.flags;
    // Set for every case, yet they count only with CF_LIMITSIZE: the case without flags still
    // expects all 16 sizes.
    cf_.nSizeMin = 10;
    cf_.nSizeMax = 14;
    EXPECT_FALSE(Run({[&](HWND dialog) {
      c.check(dialog);
      Key(VK_ESCAPE);
    }}));
  }
}

TEST_F(FontDialogTest, NoSimulationsOffersOnlyTheStylesAFaceHas) {
  cf_.Flags |= CF_NOSIMULATIONS;
  Init("System", -16);
  for (const FontFace& face : AllFontFaces()) {
    // Faces with all four styles look the same with or without simulations, and faces with no
    // style bits give nothing to count.
    if (face.styles == 0xF || face.styles == 0) continue;
    SCOPED_TRACE(face.name);
    // Cancel leaves font_ as it was, so the same structures serve every face and only the name is
    // replaced. The zero padding removes the tail of a longer earlier name.
    std::strncpy(font_.lfFaceName, face.name.c_str(), LF_FACESIZE - 1);
    size_t styles = 0;
    EXPECT_FALSE(Run({[&](HWND dialog) {
      styles = Items(dialog, cmb2).size();
      Key(VK_ESCAPE);
    }}));
    // One list entry for each set bit: a value of 0x5, for example, calls for two.
    EXPECT_EQ(styles, static_cast<size_t>(__builtin_popcount(face.styles)));
  }
}

TEST_F(FontDialogTest, ColourAndEffectsComeBackAndTheSampleShowsThem) {
  Init("Arial", -32);
  cf_.Flags |= CF_EFFECTS;
  cf_.rgbColors = RGB(0, 0, 128);
  COLORREF sample_ink = 0;
  bool found_ink = false;
  EXPECT_TRUE(Run({
      [](HWND dialog) {
        FocusItem(dialog, cmb4);
        Key(VK_DOWN);  // Navy to Purple
        Key(VK_DOWN);  // Teal
        Click(GetDlgItem(dialog, chx1), 4, 4);
      },
      [&](HWND dialog) {
        // Lets pending painting finish first; otherwise the pixels could still show the sample in
        // its earlier state.
        wt::PumpUntilIdle();
        RECT sample;
        GetWindowRect(GetDlgItem(dialog, stc5), &sample);
        for (int y = sample.top; y < sample.bottom && !found_ink; ++y) {
          for (int x = sample.left; x < sample.right && !found_ink; ++x) {
            // The match is exact, so blended pixels at the edges of letters do not count. One
            // pixel of the pure colour is enough to end both loops.
            if (wt::ScreenPixel(x, y) == RGB(0, 128, 128)) {
              found_ink = true;
              sample_ink = wt::ScreenPixel(x, y);
            }
          }
        }
        Snapshot("font_dialog");
        Key(VK_RETURN);
      },
  }));
  EXPECT_TRUE(found_ink) << "the sample is drawn in the chosen colour";
  EXPECT_EQ(sample_ink, RGB(0, 128, 128));
  EXPECT_EQ(cf_.rgbColors, RGB(0, 128, 128));
  // chx1 is the strikeout box and was the one clicked; chx2, underline, was left alone.
  EXPECT_EQ(font_.lfStrikeOut, 1);
  EXPECT_EQ(font_.lfUnderline, 0);
}

TEST_F(FontDialogTest, ACustomColourSurvivesOk) {
  Init("Arial", -16);
  cf_.Flags |= CF_EFFECTS;
  // Not one of the sixteen listed colours, so the dialog has to remember it apart from the list
  // and return it when the user picks nothing else.
  cf_.rgbColors = RGB(1, 2, 3);
  EXPECT_TRUE(Run({[](HWND) { Key(VK_RETURN); }}));
  EXPECT_EQ(cf_.rgbColors, RGB(1, 2, 3));
}

// The hook tests' hook and what it saw.
struct HookLog {
  std::vector<UINT> messages;
  LPARAM init_param = 0;
  // May be empty, in which case the hook answers 0 and the dialog handles the message itself.
  std::function<UINT(HWND, UINT, WPARAM)> answer;
};
// Returns a reference to the pointer, so a test can assign through it. The hook is a plain
// function and has no other way to reach a test's local log.
HookLog*& CurrentHook() {
  static HookLog* log = nullptr;
  return log;
}
UINT CALLBACK LoggingHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  HookLog* log = CurrentHook();
  if (log == nullptr) return 0;
  // Recorded before the answer runs, since the answer may destroy the dialog.
  log->messages.push_back(message);
  if (message == WM_INITDIALOG) log->init_param = lparam;
  return log->answer ? log->answer(dialog, message, wparam) : 0;
}

TEST_F(FontDialogTest, HookSeesTheStructureAndMayTakeOverOrDestroyTheDialog) {
  struct Case {
    const char* name;
    std::function<UINT(HWND, UINT, WPARAM)> answer;
    std::vector<Step> steps;
    BOOL result;
  };
  const Case cases[] = {
      {"answers 0", nullptr, {[](HWND) { Key(VK_RETURN); }}, TRUE},
      {"answers nonzero to everything: the dialog does nothing of its own",
       [](HWND, UINT, WPARAM) -> UINT { return 1; },
       {[](HWND) { Key(VK_RETURN); }, [](HWND) { Key(VK_ESCAPE); },
        [](HWND dialog) {
          // The hook claims every message, so the keys have no effect and this step must close the
          // dialog itself, or Run would not return.
          EXPECT_TRUE(IsWindow(dialog)) << "neither key closed it";
          EndDialog(dialog, IDCANCEL);
        }},
       FALSE},
      {"destroys the dialog on OK",
       [](HWND dialog, UINT message, WPARAM wparam) -> UINT {
         // Removes the window without EndDialog. ChooseFont must notice that and return FALSE.
         if (message == WM_COMMAND && wparam == IDOK) DestroyWindow(dialog);
         return 0;
       },
       {[](HWND) { Key(VK_RETURN); }},
       FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();  // a fresh dialog owner for each case
    SetUp();
    Init("Arial", -16);
    HookLog log;
    log.answer = c.answer;
    CurrentHook() = &log;
    cf_.Flags |= CF_ENABLEHOOK;
    cf_.lpfnHook = LoggingHook;
    EXPECT_EQ(Run(c.steps), c.result);
    // The log dies at the end of this round, so the pointer must not outlive it.
    CurrentHook() = nullptr;
    // The hook must receive the caller's own structure, not a copy, so the addresses are compared.
    EXPECT_EQ(log.init_param, reinterpret_cast<LPARAM>(&cf_));
    EXPECT_NE(std::find(log.messages.begin(), log.messages.end(), WM_COMMAND), log.messages.end());
    EXPECT_EQ(wt::TopLevelWindows().size(), 1u) << "the dialog is gone";
  }
}

TEST_F(FontDialogTest, HelpTellsTheOwnerThroughItsRegisteredMessage) {
  // Static because the window procedure below captures nothing: it is converted to a plain
  // function pointer and can reach only statics.
  static UINT help_seen = 0;
  static LPARAM help_param = 0;
  // Statics keep their values if the test is repeated in one process, so the count starts again
  // here.
  help_seen = 0;
  const UINT help = RegisterWindowMessage(HELPMSGSTRING);
  const LONG_PTR own_procedure = GetWindowLongPtr(owner_, GWL_WNDPROC);
  // The unary plus turns the lambda into a function pointer that can be stored as a window
  // procedure.
  SetWindowLongPtr(owner_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // Registering the same string again yields the same number, so the procedure can look it up
    // without sharing a variable.
    if (m == RegisterWindowMessage(HELPMSGSTRING)) {
      ++help_seen;
      help_param = lp;
      return 0;
    }
    return DefWindowProc(w, m, wp, lp);
  }));
  Init("Arial", -16);
  cf_.Flags |= CF_SHOWHELP;
  EXPECT_FALSE(Run({[](HWND dialog) {
                      HWND button = GetDlgItem(dialog, pshHelp);
                      Click(button, 5, 5);
                    },
                    [](HWND) { Key(VK_ESCAPE); }}));
  // The owner gets its own procedure back before TearDown destroys it.
  SetWindowLongPtr(owner_, GWL_WNDPROC, own_procedure);
  EXPECT_NE(help, 0u);
  EXPECT_EQ(help_seen, 1u);
  EXPECT_EQ(help_param, reinterpret_cast<LPARAM>(&cf_));
}

// The standard ids by number: cmb1-4 1136-1139, chx1-2 1040-1041, stc5 1092.
constexpr char kProgramTemplate[] = R"(
SMALLFONT DIALOG 10, 10, 150, 80
STYLE WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME
CAPTION "Small"
BEGIN
  CONTROL "", 1136, "COMBOBOX", CBS_SIMPLE | CBS_SORT | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 5, 5, 90, 60
  CONTROL "", 1137, "COMBOBOX", CBS_SIMPLE | WS_VSCROLL | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 100, 5, 45, 30
  CONTROL "", 1138, "COMBOBOX", CBS_SIMPLE | WS_VSCROLL | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 100, 40, 45, 30
  CONTROL "OK", IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 5, 66, 40, 12
  CONTROL "", 1139, "COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_CHILD | WS_VISIBLE, 400, 400, 60, 60
  CONTROL "", 1040, "BUTTON", BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE, 400, 300, 40, 10
  CONTROL "", 1041, "BUTTON", BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE, 400, 320, 40, 10
  CONTROL "", 1092, "STATIC", WS_CHILD, 400, 340, 40, 10
END
)";

// The template gives the dialog a size of 150 by 80 units but puts the colour list and both check
// boxes at x 400, beyond its edge, and leaves the sample hidden. They exist and hold state, though
// nobody can see or click them.
TEST_F(FontDialogTest, AProgramTemplateWorksWithControlsOutOfSight) {
  // Must stay alive until Run returns, because cf_.hInstance refers to it.
  dialogtest::ScriptModule module(kProgramTemplate);
  Init("Arial", -16);
  // Init does not touch this field, and CF_EFFECTS below makes the dialog take it over and give it
  // back.
  font_.lfUnderline = 1;
  cf_.Flags |= CF_ENABLETEMPLATE | CF_EFFECTS;
  cf_.hInstance = module.instance();
  cf_.lpTemplateName = "smallfont";  // names do not care about case
  cf_.rgbColors = RGB(255, 0, 0);
  std::string caption;
  EXPECT_TRUE(Run({[&](HWND dialog) {
    char text[32];
    GetWindowText(dialog, text, sizeof text);
    caption = text;
    TypeInto(dialog, cmb3, "18");
    Key(VK_RETURN);
  }}));
  EXPECT_EQ(caption, "Small");
  // 18 * 96 / 72 is exactly 24.
  EXPECT_EQ(font_.lfHeight, -24);
  EXPECT_EQ(font_.lfUnderline, 1) << "the unseen check box kept its tick";
  EXPECT_EQ(cf_.rgbColors, RGB(255, 0, 0)) << "the unseen colour list kept its colour";
}

}  // namespace
