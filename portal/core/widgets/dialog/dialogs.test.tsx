import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ConfirmDialog } from './ConfirmDialog';
import { closeAllDialogs, clearToasts, openDialog, showDialog, showToast } from './host';

afterEach(() => {
  act(() => {
    closeAllDialogs();
    clearToasts();
  });
  vi.useRealTimers();
});

describe('ConfirmDialog', () => {
  it('shows its defaults and reports each button', async () => {
    const onConfirm = vi.fn();
    const onCancel = vi.fn();
    render(<ConfirmDialog open message={'Delete "Ravi"?'} onConfirm={onConfirm} onCancel={onCancel} />);
    const dialog = screen.getByRole('dialog', { name: 'Confirm' });
    expect(dialog).toHaveTextContent('Delete "Ravi"?');
    await userEvent.click(screen.getByRole('button', { name: 'Delete' }));
    await userEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it('closes only through the caller: overlay and Escape do nothing, disabled buttons ignore clicks', async () => {
    const onConfirm = vi.fn();
    const onCancel = vi.fn();
    render(
      <ConfirmDialog open title="Delete Account" confirmText="Yes" cancelText="No" confirmDisabled cancelDisabled onConfirm={onConfirm} onCancel={onCancel} />,
    );
    await userEvent.click(screen.getByTestId('modal-overlay'));
    await userEvent.keyboard('{Escape}');
    await userEvent.click(screen.getByRole('button', { name: 'Yes' }));
    await userEvent.click(screen.getByRole('button', { name: 'No' }));
    expect(screen.getByRole('dialog', { name: 'Delete Account' })).toBeInTheDocument();
    expect(onConfirm).not.toHaveBeenCalled();
    expect(onCancel).not.toHaveBeenCalled();
  });

  it('renders nothing when closed and keeps service text as text', () => {
    const { rerender } = render(<ConfirmDialog open={false} onConfirm={vi.fn()} onCancel={vi.fn()} />);
    expect(screen.queryByRole('dialog')).toBeNull();
    rerender(<ConfirmDialog open message="<img src=x onerror=alert(1)>" onConfirm={vi.fn()} onCancel={vi.fn()} />);
    expect(screen.getByRole('dialog')).toHaveTextContent('<img src=x onerror=alert(1)>');
    expect(document.querySelector('img')).toBeNull();
  });
});

describe('dialogs opened from code', () => {
  it.each([
    ['confirm', async () => userEvent.click(screen.getByRole('button', { name: 'Yes' })), { isConfirmed: true }],
    ['cancel', async () => userEvent.click(screen.getByRole('button', { name: 'No' })), { isConfirmed: false, dismissReason: 'cancel' }],
    ['overlay click', async () => userEvent.click(screen.getByTestId('modal-overlay')), { isConfirmed: false, dismissReason: 'backdrop' }],
    ['Escape', async () => userEvent.keyboard('{Escape}'), { isConfirmed: false, dismissReason: 'esc' }],
  ])('resolve on %s', async (_name, act_, expected) => {
    const result = showDialog({ kind: 'question', title: 'Cancel bid?', body: <b>ACME</b>, confirmText: 'Yes', cancelText: 'No' });
    await screen.findByRole('dialog', { name: 'Cancel bid?' });
    await act_();
    await expect(result).resolves.toEqual(expected);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('closes by its timer, and a click inside the card is not a click outside', async () => {
    vi.useFakeTimers();
    const result = showDialog({ kind: 'success', title: 'Allotment Check Complete! 🎉', timerMs: 4500, hideButtons: true });
    const dialog = await vi.waitFor(() => screen.getByRole('dialog'));
    fireEvent.pointerDown(dialog);
    fireEvent.click(dialog);
    expect(document.querySelector('.v-dialog__timer-bar')).toHaveStyle({ animationDuration: '4500ms' });
    act(() => vi.advanceTimersByTime(4500));
    await expect(result).resolves.toEqual({ isConfirmed: false, dismissReason: 'timer' });
  });

  it('keeps a dialog open with the validation message its check returns', async () => {
    let value = '';
    const result = showDialog({
      title: 'Change UPI ID',
      body: <input aria-label="New UPI ID:" onChange={(e) => (value = e.target.value)} />,
      confirmText: 'Update',
      preConfirm: () => (value.includes('@') ? undefined : 'Please enter a valid UPI ID (must contain @)'),
    });
    await screen.findByRole('dialog');
    await userEvent.type(screen.getByLabelText('New UPI ID:'), 'ravi');
    await userEvent.click(screen.getByRole('button', { name: 'Update' }));
    expect(screen.getByRole('alert')).toHaveTextContent('Please enter a valid UPI ID (must contain @)');
    await userEvent.type(screen.getByLabelText('New UPI ID:'), '@ybl');
    await userEvent.click(screen.getByRole('button', { name: 'Update' }));
    await expect(result).resolves.toEqual({ isConfirmed: true });
  });

  it('blocks while loading and turns into its result', async () => {
    const handle = openDialog({ title: 'Cancelling...', loading: true });
    await screen.findByRole('dialog', { name: 'Cancelling...' });
    expect(screen.getByRole('status', { name: 'Loading' })).toBeInTheDocument();
    await userEvent.click(screen.getByTestId('modal-overlay'));
    await userEvent.keyboard('{Escape}');
    expect(screen.queryByRole('button')).toBeNull();
    act(() => handle.update({ loading: false, kind: 'success', title: 'Bid cancelled' }));
    await userEvent.click(await screen.findByRole('button', { name: 'OK' }));
    await expect(handle.result).resolves.toEqual({ isConfirmed: true });
  });
});

describe('toasts', () => {
  it('close by their timer, and an exclusive toast replaces the others', async () => {
    vi.useFakeTimers();
    act(() => {
      showToast({ kind: 'success', message: 'Successfully Imported 3 Accounts' });
      showToast({ kind: 'error', message: 'Error while exporting', durationMs: 3000 });
    });
    await vi.waitFor(() => expect(screen.getByRole('alert')).toHaveTextContent('Error while exporting'));
    expect(screen.getByRole('status')).toHaveTextContent('Successfully Imported 3 Accounts');
    act(() => vi.advanceTimersByTime(3000));
    expect(screen.queryByRole('alert')).toBeNull();
    act(() => {
      showToast({ kind: 'info', message: 'Only me', exclusive: true });
    });
    expect(screen.getAllByRole('status')).toHaveLength(1);
    expect(screen.getByRole('status')).toHaveTextContent('Only me');
  });
});
