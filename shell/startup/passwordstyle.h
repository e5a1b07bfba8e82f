#pragma once
// Masks password fields with '*'.
class QLineEdit;
void MaskWithStars(QLineEdit* edit);
