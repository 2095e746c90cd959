#include "export/ExportPhase.h"

ExportPhase ExportPhase::running(double progress) { return {Kind::running, progress, {}}; }

ExportPhase ExportPhase::done(const QString& destination) { return {Kind::done, 0, destination}; }

ExportPhase ExportPhase::failed(const QString& message) { return {Kind::failed, 0, message}; }

ExportPhase ExportPhase::idle() { return {Kind::idle, 0, {}}; }
