#include "headlines.h"
