import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ConfidentialSwitch, confidentialNotes } from './ConfidentialSwitch';
import { confidentialMode, loadConfidentialPrefs, prefsKey } from './store';

beforeEach(() => {
  vi.useFakeTimers();
  loadConfidentialPrefs();
});
afterEach(() => vi.useRealTimers());

describe('ConfidentialSwitch', () => {
  it('switches the mode, shows its note for 4 s, and stores the choice', () => {
    render(<ConfidentialSwitch />);
    fireEvent.click(screen.getByRole('switch', { name: 'Turn Confidential Mode on' }));
    expect(screen.getByRole('switch', { name: 'Turn Confidential Mode off' })).toHaveAttribute('aria-checked', 'true');
    expect(screen.getByRole('status')).toHaveTextContent(confidentialNotes.on);
    expect(JSON.parse(localStorage.getItem(prefsKey) ?? '{}')).toMatchObject({ enabled: true });
    act(() => vi.advanceTimersByTime(3999));
    expect(screen.getByRole('status')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole('status')).toBeNull();
    fireEvent.click(screen.getByRole('switch'));
    expect(screen.getByRole('status')).toHaveTextContent(confidentialNotes.off);
  });

  it('sets fields, reveal and auto-hide from its panel', () => {
    render(<ConfidentialSwitch />);
    fireEvent.click(screen.getByRole('button', { name: 'Confidential Mode settings' }));
    fireEvent.click(screen.getByRole('checkbox', { name: 'PAN' }));
    expect(confidentialMode.prefs.fields.pan).toBe(false);
    fireEvent.change(screen.getByRole('combobox'), { target: { value: '15' } });
    expect(confidentialMode.prefs.autoHideSeconds).toBe(15);
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['5 seconds', '10 seconds', '15 seconds']);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Show eye icon for temporary reveal' }));
    expect(screen.queryByRole('combobox')).toBeNull();
    expect(confidentialMode.prefs.revealEnabled).toBe(false);
  });
});
