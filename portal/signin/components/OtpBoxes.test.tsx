import { useState } from 'react';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { emptyBoxes, type CodeBoxes } from '../rules';
import { OtpBoxes } from './OtpBoxes';

function Harness({ initial = emptyBoxes }: { initial?: CodeBoxes }) {
  const [boxes, setBoxes] = useState<CodeBoxes>(initial);
  return <OtpBoxes boxes={boxes} onChange={setBoxes} focusKey={0} />;
}

const box = (n: number) => screen.getByRole('textbox', { name: `Digit ${String(n)} of 6` });
const values = () => [1, 2, 3, 4, 5, 6].map((n) => (box(n) as HTMLInputElement).value);

describe('code boxes', () => {
  it('focuses the first empty box on open', () => {
    render(<Harness initial={['4', '2', '', '', '', '']} />);
    expect(box(3)).toHaveFocus();
  });

  it('fills all six from the first when "1 2 3-4 5 6" is pasted into the second, focus on the last', async () => {
    const user = userEvent.setup();
    render(<Harness initial={['9', '9', '9', '', '', '']} />);
    await user.click(box(2));
    await user.paste('1 2 3-4 5 6');
    expect(values()).toEqual(['1', '2', '3', '4', '5', '6']);
    expect(box(6)).toHaveFocus();
  });

  it('empties the boxes past a short paste and focuses the box after it', async () => {
    const user = userEvent.setup();
    render(<Harness initial={['9', '9', '9', '9', '9', '9']} />);
    await user.click(box(5));
    await user.paste('12');
    expect(values()).toEqual(['1', '2', '', '', '', '']);
    expect(box(3)).toHaveFocus();
  });

  it('moves on while typing, keeps only digits', async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.keyboard('4a8');
    expect(values()).toEqual(['4', '8', '', '', '', '']);
    expect(box(3)).toHaveFocus();
  });

  it('Backspace in an empty box empties the previous one and moves there; arrows move', async () => {
    const user = userEvent.setup();
    render(<Harness initial={['1', '2', '3', '', '', '']} />);
    expect(box(4)).toHaveFocus();
    await user.keyboard('{Backspace}');
    expect(values()).toEqual(['1', '2', '', '', '', '']);
    expect(box(3)).toHaveFocus();
    await user.keyboard('{ArrowLeft}{ArrowLeft}');
    expect(box(1)).toHaveFocus();
    await user.keyboard('{ArrowLeft}');
    expect(box(1)).toHaveFocus();
    await user.keyboard('{ArrowRight}');
    expect(box(2)).toHaveFocus();
    await user.keyboard('{Backspace}');
    expect(values()).toEqual(['1', '', '', '', '', '']);
    expect(box(2)).toHaveFocus();
  });
});
