#pragma once

#include "platform/util/ChineseNumber.h"
#include "platform/util/Compress.h"
#include "platform/util/Conversions.h"
#include "platform/util/DelphiInteger.h"
#include "platform/util/FileNames.h"
#include "platform/util/FindFiles.h"
#include "platform/util/NumberText.h"
#include "platform/util/PrefixNumber.h"
