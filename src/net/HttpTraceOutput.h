#pragma once

namespace tamrix {

// Prints the request trace ("tamrix.http") to the console exactly as written, without the
// category prefix Qt puts before every line. The category still decides what is printed;
// every other message goes on to the handler that was installed before.
void installHttpTraceOutput();

} // namespace tamrix
