#pragma once
// The driver library's 33 entry points, in their fixed order, as one list:
// X(Name, Result type, parameter list). Everything that names them all (the
// run-time binding, the simulated driver's exports and its export map, the
// test stand-ins and the binding test) expands this list. It uses only
// <cstdint> types and includes nothing, so that the preprocessor alone can
// turn it into a linker version script.
//
// Every argument and result travels in a 32-bit slot. Card calls take the
// card index counted from 0; a result of 0 means failure or "nothing".
// clang-format off
#define TESS_DRIVER_ENTRY_POINTS(X)                                                              \
    X(GetNumCards, int32_t, ())                                                                  \
    X(QueryCardInfo, int32_t,                                                                    \
      (int32_t CardNum, uint32_t *DeviceID, uint32_t *Base, void *Reserved1, void *Reserved2)) \
    X(QueryBARBase, int32_t, (int32_t CardNum, int32_t Bar, uint32_t *BarBase))                 \
    X(WaitForIRQ, int32_t, (int32_t CardNum))                                                    \
    X(COSWaitForIRQ, int32_t, (int32_t CardNum))                                                 \
    X(WDGHandleIRQ, int32_t, (int32_t CardNum))                                                  \
    X(AbortRequest, int32_t, (int32_t CardNum))                                                  \
    X(CloseCard, int32_t, (int32_t CardNum))                                                     \
    X(WDGInit, int32_t, (int32_t CardNum))                                                       \
    X(WDGSetTimeout, int32_t, (int32_t CardNum, uint32_t Value))                                 \
    X(WDGSetResetDuration, int32_t, (int32_t CardNum, uint32_t Value))                           \
    X(WDGPet, int32_t, (int32_t CardNum))                                                        \
    X(WDGReadTemp, int32_t, (int32_t CardNum))                                                   \
    X(WDGReadStatus, int32_t, (int32_t CardNum))                                                 \
    X(WDGStart, int32_t, (int32_t CardNum))                                                      \
    X(WDGStop, int32_t, (int32_t CardNum))                                                       \
    X(EmergencyReboot, int32_t, ())                                                              \
    X(InPortB, uint32_t, (uint32_t Port))                                                        \
    X(OutPortB, void, (uint32_t Port, uint32_t Value))                                           \
    X(InPort, uint32_t, (uint32_t Port))                                                         \
    X(OutPort, void, (uint32_t Port, uint32_t Value))                                            \
    X(InPortL, uint32_t, (uint32_t Port))                                                        \
    X(OutPortL, void, (uint32_t Port, uint32_t Value))                                           \
    X(InPortDWord, uint32_t, (uint32_t Port))                                                    \
    X(OutPortDWord, void, (uint32_t Port, uint32_t Value))                                       \
    X(RelInPortB, uint32_t, (int32_t CardNum, uint32_t Offset))                                  \
    X(RelOutPortB, void, (int32_t CardNum, uint32_t Offset, uint32_t Value))                     \
    X(RelInPort, uint32_t, (int32_t CardNum, uint32_t Offset))                                   \
    X(RelOutPort, void, (int32_t CardNum, uint32_t Offset, uint32_t Value))                      \
    X(RelInPortL, uint32_t, (int32_t CardNum, uint32_t Offset))                                  \
    X(RelOutPortL, void, (int32_t CardNum, uint32_t Offset, uint32_t Value))                     \
    X(RelInPortDWord, uint32_t, (int32_t CardNum, uint32_t Offset))                              \
    X(RelOutPortDWord, void, (int32_t CardNum, uint32_t Offset, uint32_t Value))
// clang-format on
