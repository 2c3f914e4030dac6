/*
 * Holds the process-wide flag behind setMessageBoxesToStandardError in one file-local boolean,
 * false until a tool sets it.
 */
#include "platform/common/message_box_options.h"

namespace platformcommon {
namespace {

bool g_messageBoxesToStandardError = false;

}  // namespace

void setMessageBoxesToStandardError(bool enabled) { g_messageBoxesToStandardError = enabled; }

bool messageBoxesToStandardError() { return g_messageBoxesToStandardError; }

}  // namespace platformcommon
