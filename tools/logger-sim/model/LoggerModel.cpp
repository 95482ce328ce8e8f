#include "LoggerModel.h"
