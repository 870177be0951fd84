// Dialog templates in the 16-bit binary form that FindResource(...,
// RT_DIALOG) gives, read into a structure for the dialog code; the format
// itself is platform/formats/dialog_template.h, which the resource
// compiler writes with.
#ifndef WIN16_RESOURCES_DIALOG_TEMPLATE_H_
#define WIN16_RESOURCES_DIALOG_TEMPLATE_H_

#include "formats/dialog_template.h"

namespace win16::resources {

using formats::DialogItemTemplate;
using formats::DialogTemplate;
using formats::ParseDialogTemplate;
using formats::TemplateName;

}  // namespace win16::resources

#endif  // WIN16_RESOURCES_DIALOG_TEMPLATE_H_
