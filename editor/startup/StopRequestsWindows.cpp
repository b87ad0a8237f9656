#include "StopRequests.h"

// The host ends the editor; there are no signals to turn into a close.
struct StopRequests::Watch {};

StopRequests::StopRequests() = default;
StopRequests::~StopRequests() = default;
