// The small pictures the phone's shell draws itself: signal bars, the
// flight-mode plane, the start and input-panel buttons, the handset of the
// call keys and the message-box symbols. Each fills the given rectangle.
#pragma once

#include <QColor>
#include <QRectF>
#include <cstdint>

class QPainter;

namespace orvane::device {

inline constexpr int kMaxSignalBars = 5;

// bars of kMaxSignalBars lit; without registration all are dim and crossed.
void DrawSignalBars(QPainter& painter, const QRectF& rect, int bars, bool registered,
                    const QColor& colour);
void DrawPlane(QPainter& painter, const QRectF& rect, const QColor& colour);
void DrawStartButton(QPainter& painter, const QRectF& rect, const QColor& colour);
void DrawKeyboard(QPainter& painter, const QRectF& rect, const QColor& colour);
// A telephone handset tilted by angle degrees (0: lying, ear piece left).
void DrawHandset(QPainter& painter, const QRectF& rect, qreal angle, const QColor& colour);

enum class MessageSymbol { None, Stop, Question, Warning, Information };
// The symbol of a message box's style bits (0x10, 0x20, 0x30, 0x40).
MessageSymbol MessageSymbolOf(uint32_t style);
void DrawMessageSymbol(QPainter& painter, const QRectF& rect, MessageSymbol symbol);

}  // namespace orvane::device
