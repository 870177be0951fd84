// CTL3D's registration, as the dialog code reads it.
#include <ctl3d.h>

#include <gtest/gtest.h>

#include "ctl3d/ctl3d_state.h"

namespace {

TEST(Ctl3d, RegistrationsCountPerInstanceAndCarryAutomaticSubclassing) {
  const HINSTANCE kFirst = 0x1234, kSecond = 0x2345;
  ASSERT_FALSE(Ctl3dEnabled());
  EXPECT_FALSE(Ctl3dAutoSubclass(kFirst)) << "not registered";
  EXPECT_FALSE(Ctl3dSubclassDlgEx(0x4444, CTL3D_ALL)) << "not registered";
  EXPECT_FALSE(Ctl3dUnregister(kFirst));
  EXPECT_FALSE(Ctl3dRegister(0));

  // The first instance registers twice so that the teardown can tell a count from a flag: one
  // Ctl3dUnregister must leave it registered and the second must remove it.
  EXPECT_TRUE(Ctl3dRegister(kFirst));
  EXPECT_TRUE(Ctl3dRegister(kFirst));
  EXPECT_TRUE(Ctl3dRegister(kSecond));
  EXPECT_TRUE(Ctl3dEnabled());
  // Registration alone leaves automatic subclassing off. It takes a separate Ctl3dAutoSubclass
  // call, which was refused above while nothing was registered.
  EXPECT_FALSE(win16::ctl3d::IsAutoSubclassed());
  EXPECT_TRUE(Ctl3dAutoSubclass(kFirst));
  EXPECT_TRUE(win16::ctl3d::IsAutoSubclassed());

  // These flags differ from CTL3D_ALL, so reading them back shows that the dialog's own value was
  // stored.
  EXPECT_TRUE(Ctl3dSubclassDlgEx(0x4444, CTL3D_BUTTONS | CTL3D_NODLGWINDOW));
  EXPECT_FALSE(Ctl3dSubclassDlgEx(0, CTL3D_ALL));
  EXPECT_EQ(win16::ctl3d::SubclassFlags(0x4444), DWORD{CTL3D_BUTTONS | CTL3D_NODLGWINDOW});
  EXPECT_FALSE(win16::ctl3d::SubclassFlags(0x5555).has_value());
  win16::ctl3d::ForgetDialog(0x4444);
  EXPECT_FALSE(win16::ctl3d::SubclassFlags(0x4444).has_value());

  unsigned generation = win16::ctl3d::ColorGeneration();
  EXPECT_TRUE(Ctl3dColorChange());
  EXPECT_EQ(win16::ctl3d::ColorGeneration(), generation + 1);

  EXPECT_TRUE(Ctl3dUnregister(kFirst));
  EXPECT_TRUE(win16::ctl3d::IsAutoSubclassed()) << "one registration of the first is left";
  EXPECT_TRUE(Ctl3dUnregister(kFirst));
  EXPECT_FALSE(win16::ctl3d::IsAutoSubclassed()) << "its last registration took the flag along";
  EXPECT_TRUE(Ctl3dEnabled());
  // Ctl3dEnabled takes no instance, so the state is shared. Each registration has to be taken back
  // here, because the first assertion needs a start with none.
  EXPECT_TRUE(Ctl3dUnregister(kSecond));
  EXPECT_FALSE(Ctl3dEnabled());
  EXPECT_FALSE(Ctl3dUnregister(kSecond));
}

}  // namespace
