// Six one-digit boxes: typing moves on, Backspace in an empty box goes back, arrows move, a paste fills the row.
import { useEffect, useRef, type ClipboardEvent, type KeyboardEvent } from 'react';
import { codeLength, pasteIntoBoxes, typedDigit, type CodeBoxes } from '../rules';

export interface OtpBoxesProps {
  boxes: CodeBoxes;
  onChange: (boxes: CodeBoxes) => void;
  /** Changes to this number move the focus to the first empty box (on open and after a resend). */
  focusKey: number;
  disabled?: boolean;
  invalid?: boolean;
}

export function OtpBoxes({ boxes, onChange, focusKey, disabled, invalid }: OtpBoxesProps) {
  const refs = useRef<(HTMLInputElement | null)[]>([]);

  const focusBox = (index: number) => {
    const box = refs.current[Math.max(0, Math.min(codeLength - 1, index))];
    box?.focus();
    box?.select();
  };

  useEffect(() => {
    const firstEmpty = boxes.findIndex((digit) => digit === '');
    focusBox(firstEmpty === -1 ? codeLength - 1 : firstEmpty);
    // Only a new focus request moves the focus, not every typed digit.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [focusKey]);

  const setBox = (index: number, digit: string) => onChange(boxes.map((d, i) => (i === index ? digit : d)));

  const onKeyDown = (index: number, event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      // The submit button stays disabled until six digits are in, which would swallow Enter; the form says why.
      event.preventDefault();
      event.currentTarget.form?.requestSubmit();
    } else if (event.key === 'Backspace' && boxes[index] === '' && index > 0) {
      event.preventDefault();
      setBox(index - 1, '');
      focusBox(index - 1);
    } else if (event.key === 'ArrowLeft' && index > 0) {
      event.preventDefault();
      focusBox(index - 1);
    } else if (event.key === 'ArrowRight' && index < codeLength - 1) {
      event.preventDefault();
      focusBox(index + 1);
    }
  };

  const onPaste = (event: ClipboardEvent<HTMLDivElement>) => {
    event.preventDefault();
    const pasted = pasteIntoBoxes(event.clipboardData.getData('text'));
    if (!pasted) return;
    onChange(pasted.boxes);
    focusBox(pasted.focus);
  };

  return (
    <div className="v-otp-boxes" onPaste={onPaste}>
      {boxes.map((digit, index) => (
        <input
          key={index}
          ref={(element) => {
            refs.current[index] = element;
          }}
          className={`v-otp-box${invalid ? ' v-otp-box--invalid' : ''}`}
          type="text"
          inputMode="tel"
          autoComplete={index === 0 ? 'one-time-code' : 'off'}
          aria-label={`Digit ${String(index + 1)} of ${String(codeLength)}`}
          value={digit}
          disabled={disabled}
          onChange={(event) => {
            const kept = typedDigit(event.target.value);
            setBox(index, kept);
            if (kept && index < codeLength - 1) focusBox(index + 1);
          }}
          onKeyDown={(event) => onKeyDown(index, event)}
          onFocus={(event) => event.target.select()}
        />
      ))}
    </div>
  );
}
