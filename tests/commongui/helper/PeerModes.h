#pragma once

// Peers of a window endpoint that misbehave, on the system's sockets alone.
namespace PeerModes {

// flood <socket> <count> <line>: sends the line count times while reading the
// answers; prints "RESULT <ok> <busy> <other> <dropped 0|1>".
int flood(int argc, char **argv);
// mute <socket> <count> <line>: sends the line count times and never reads;
// stream <socket> <bytes>: sends that many bytes without a line end.
// Both print "DROPPED" when the endpoint ends the connection, "STUCK" when it
// stops taking bytes, else "KEPT".
int mute(int argc, char **argv);
int stream(int argc, char **argv);
// idle <socket> <count> <waitMs>: opens count connections that say nothing,
// prints "OPENED <n>", then after waitMs "CLOSED <n>": those the endpoint ended.
int idle(int argc, char **argv);

} // namespace PeerModes
