#include "ticker.h"
