#pragma once
// All operand kinds.
#include "operands/AnalogParameters.h"
#include "operands/AreaParameters.h"
#include "operands/ConstantParameters.h"
#include "operands/Parameter.h"
#include "operands/RecordParameters.h"
