#pragma once

// libisofs declares burn_source globally and libburn puts its names in namespace burn for C++;
// libisoburn expects libburn's names in scope. This order makes the three agree.
#include <libisofs/libisofs.h>
#include <libburn/libburn.h>
using namespace burn;  // NOLINT: libisoburn's declarations name libburn's types unqualified
#include <libisoburn/libisoburn.h>
