#include "check/check_rules.h"
