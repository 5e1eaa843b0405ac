#pragma once

// ReadDecimalPrefix now lives with the other decimal readers in
// text/DecimalText.h; this name stays for the callers that include it until
// they include that header.
#include "text/DecimalText.h"
