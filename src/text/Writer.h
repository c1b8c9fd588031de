#pragma once
// Kept until the operand files and the script's items include core/Writer.h themselves.
#include "core/Writer.h"
