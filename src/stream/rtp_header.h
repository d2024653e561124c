#pragma once

// Filled in by its own change; declared here so the shared state can hold it.
class CRtpHeader {};
