/*
 * Each factory fills only what its kind uses. Progress is 0 and the text is empty otherwise, so
 * equality compares only meaningful data.
 */
#include "core/export/ExportPhase.h"

ExportPhase ExportPhase::preparing() { return {Kind::preparing, 0, {}}; }

ExportPhase ExportPhase::running(double progress) { return {Kind::running, progress, {}}; }

ExportPhase ExportPhase::done(const QString& destination) { return {Kind::done, 0, destination}; }

ExportPhase ExportPhase::failed(const QString& message) { return {Kind::failed, 0, message}; }

ExportPhase ExportPhase::idle() { return {Kind::idle, 0, {}}; }
