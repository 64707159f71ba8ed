#pragma once
// The driver library's operations that the programs call. They are imported
// from libtessdrv.so.1 at load time: a program that uses them does not start
// without the library. Every argument and result travels in a 32-bit slot.

#include <cstdint>

extern "C" {

// Number of cards the driver knows; 0 or less means none.
int32_t GetNumCards();

// Fills in the PCI device ID and base address of card CardNum. The two last
// pointers are reserved and passed as null. Returns 0 on failure.
int32_t QueryCardInfo(int32_t CardNum, uint32_t *DeviceID, uint32_t *Base, void *Reserved1,
                      void *Reserved2);

// Fills in the base of PCI base address register Bar of card CardNum.
// Returns 0 on failure.
int32_t QueryBARBase(int32_t CardNum, int32_t Bar, uint32_t *BarBase);

// Reads the byte at an absolute I/O port.
uint32_t InPortB(uint32_t Port);

// Writes a byte (0..255) to an absolute I/O port.
void OutPortB(uint32_t Port, uint32_t Value);

// Reads the 16-bit word at an absolute I/O port.
uint32_t InPort(uint32_t Port);

// Writes a 16-bit word (0..65535) to an absolute I/O port.
void OutPort(uint32_t Port, uint32_t Value);
}
