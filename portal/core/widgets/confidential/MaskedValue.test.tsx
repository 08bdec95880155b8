import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MaskedValue } from './MaskedValue';
import { confidentialMode, loadConfidentialPrefs } from './store';

beforeEach(() => {
  vi.useFakeTimers();
  loadConfidentialPrefs();
  confidentialMode.setEnabled(true);
  confidentialMode.setAutoHideSeconds(5);
});
afterEach(() => vi.useRealTimers());

describe('MaskedValue', () => {
  it('reveals on the eye and hides again after the auto-hide time', () => {
    render(<MaskedValue value="ABCDE1234F" type="pan" />);
    expect(screen.getByText('AB*****34F')).toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: 'Show value' }));
    expect(screen.getByText('ABCDE1234F')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Hide value' })).toHaveAttribute('title', 'Hide');

    act(() => vi.advanceTimersByTime(4999));
    expect(screen.getByText('ABCDE1234F')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByText('AB*****34F')).toBeInTheDocument();
  });

  it('hides at once on a second press, and the timer no longer matters', () => {
    render(<MaskedValue value="ravi@ybl" type="upi" />);
    fireEvent.click(screen.getByRole('button', { name: 'Show value' }));
    fireEvent.click(screen.getByRole('button', { name: 'Hide value' }));
    expect(screen.getByText('r**i@ybl')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Show value' }));
    act(() => vi.advanceTimersByTime(3000));
    expect(screen.getByText('ravi@ybl')).toBeInTheDocument();
  });

  it('comes back masked after masking is switched off and on while revealed', () => {
    render(<MaskedValue value="Ravi Kumar" type="name" />);
    fireEvent.click(screen.getByRole('button', { name: 'Show value' }));
    act(() => confidentialMode.setEnabled(false));
    expect(screen.getByText('Ravi Kumar')).toBeInTheDocument();
    expect(screen.queryByRole('button')).toBeNull();
    act(() => confidentialMode.setEnabled(true));
    expect(screen.getByText('R*** K****')).toBeInTheDocument();
  });

  it('keeps the press away from the row underneath', () => {
    const rowClick = vi.fn();
    render(
      <div onClick={rowClick}>
        <MaskedValue value="1208160012345678" type="demat" as="div" />
      </div>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Show value' }));
    expect(rowClick).not.toHaveBeenCalled();
    expect(screen.getByText('1208160012345678').closest('div')).toHaveClass('v-masked--block');
  });

  it.each([
    ['reveal switched off', () => confidentialMode.setRevealEnabled(false), 'AB*****34F', false],
    ['field switched off', () => confidentialMode.setField('pan', false), 'ABCDE1234F', false],
    ['mode off', () => confidentialMode.setEnabled(false), 'ABCDE1234F', false],
  ])('%s', (_name, change, shown, hasEye) => {
    change();
    render(<MaskedValue value="ABCDE1234F" type="pan" />);
    expect(screen.getByText(shown)).toBeInTheDocument();
    expect(screen.queryByRole('button') !== null).toBe(hasEye);
  });
});
