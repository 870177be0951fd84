// Ids shared by the fixture script and the tests that read it back.
#ifndef FIXTURE_IDS_H_
#define FIXTURE_IDS_H_

#define IDS_GREETING 1
#define IDS_TABBED 2
#define IDS_FULL 300
#define IDC_COUNT 101

#ifndef RC_INVOKED
// The resource compiler reads only the directives of a header.
int FixtureDeclarationTheCompilerSkips(void);
#endif

#endif  // FIXTURE_IDS_H_
