import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { readIpoRecord } from '../records';
import { toIpoCard } from '../rules';
import { NotYetOpenDialog } from './States';

describe('IPO Not Yet Open', () => {
  it('names the IPO and its open date, and closes by its button', async () => {
    const card = toIpoCard(
      readIpoRecord({ ipoId: 7, name: 'Soon Ltd', exchange: 'BSE', status: 'Upcoming', biddingStartDate: '2025-08-20' }),
      0,
    );
    const onClose = vi.fn();
    render(<NotYetOpenDialog card={card} onClose={onClose} />);
    const dialog = screen.getByRole('dialog', { name: 'IPO Not Yet Open' });
    expect(dialog).toHaveTextContent('The IPO Soon Ltd (BSE) will be open on 20th Aug 2025. Please check back then to apply.');
    await userEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(onClose).toHaveBeenCalled();
  });
});
