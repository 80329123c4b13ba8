/*
 * Holds one process-wide edition, Standard until setEdition() changes it, for isBuildForQuarrow()
 * to test.
 */
#include "platform/jcommonui/product_build.h"

namespace {
JMProductBuildMgr::Edition g_edition = JMProductBuildMgr::Edition::Standard;
}

bool JMProductBuildMgr::isBuildForQuarrow() { return g_edition == Edition::Quarrow; }

void JMProductBuildMgr::setEdition(Edition edition) { g_edition = edition; }
