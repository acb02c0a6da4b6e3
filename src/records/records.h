// Every command record with its reader and writer: include this one header to
// read an argument (read_as<T>) or write a result (to_json_text).
#pragma once

#include "records/account.h"      // IWYU pragma: export
#include "records/dashboard.h"    // IWYU pragma: export
#include "records/engagement.h"   // IWYU pragma: export
#include "records/field.h"        // IWYU pragma: export
#include "records/ledger.h"       // IWYU pragma: export
#include "records/read.h"         // IWYU pragma: export
#include "records/review.h"       // IWYU pragma: export
#include "records/secretarial.h"  // IWYU pragma: export
#include "records/texts.h"        // IWYU pragma: export
#include "records/values.h"       // IWYU pragma: export
#include "records/write.h"        // IWYU pragma: export
