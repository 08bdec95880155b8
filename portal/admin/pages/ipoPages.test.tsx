import { fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { api } from '../../core/api';
import { signIn } from '../../core/api/testing/tokens';
import type { PageProps } from '../../core/frame';
import { readIpoRecord } from '../../ipo';
import EditIpoPage from './EditIpoPage';
import GmpPage from './GmpPage';

const future = () => Math.floor(Date.now() / 1000) + 600;
const props = { onBack: vi.fn() } as unknown as PageProps;
const open = readIpoRecord({ ipoId: 7, symbol: 'WAKEFIT', name: 'Wakefit Innovations', biddingStartDate: '2020-01-01', biddingEndDate: '2099-12-31', maxPrice: 195 });

beforeEach(() => {
  for (const level of ['log', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
  signIn({ sub: '1', exp: future() }, '9000000001');
  vi.spyOn(api.ipo, 'fetchActive').mockImplementation((_limit, _offset, status) => Promise.resolve(status === 'Open' ? [open] : []));
  vi.spyOn(api.ipo, 'fetchClosed').mockResolvedValue([]);
});
afterEach(() => vi.restoreAllMocks());

describe('IPO catalogue pages', () => {
  it('creates an IPO with the session times on the picked days, after naming a missing field', async () => {
    const create = vi.spyOn(api.ipo, 'create').mockResolvedValue(undefined);
    render(<EditIpoPage {...props} />);
    await screen.findByRole('tab', { name: 'Open IPO (1)' });
    await userEvent.click(screen.getByRole('button', { name: 'Create new IPO' }));
    const form = screen.getByRole('form', { name: 'IPO details' });
    const fill = (label: RegExp, value: string) => fireEvent.change(within(form).getByLabelText(label), { target: { value } });
    fill(/^Symbol Name/, 'WAKEFIT2');
    fill(/^IPO Name/, 'Wakefit Two');
    fill(/^Registrar Name/, 'KFin Technologies');
    fill(/^Bidding Start Date/, '2025-08-12');
    fill(/^Bidding End Date/, '2025-08-14');
    fill(/^Allotment Date/, '2025-08-15');
    for (const [label, value] of [[/^Lot Size/, '75'], [/^Min Price/, '185'], [/^Max Price/, '195'], [/^Face Value/, '1'], [/^Min Bid Quantity/, '75']] as const) {
      fill(label, value);
    }
    fill(/^ISIN Number/, 'INE009A01021');
    await userEvent.click(within(form).getByRole('button', { name: 'Save' }));
    expect(within(form).getByRole('alert')).toHaveTextContent('Required field is missing: logo Url');
    expect(create).not.toHaveBeenCalled();

    fill(/^Image URL/, 'https://cdn.example.in/w.png');
    await userEvent.click(within(form).getByRole('button', { name: 'Save' }));
    expect(await within(form).findByRole('status')).toHaveTextContent('IPO created successfully.');
    expect(create).toHaveBeenCalledWith(
      expect.objectContaining({ biddingStartDate: '2025-08-12T09:15:00', biddingEndDate: '2025-08-14T15:30:00', allotmentDate: '2025-08-15T00:00:00' }),
    );
    expect(within(form).getByLabelText(/^Symbol Name/)).toHaveValue('');
  }, 30_000);

  it('searches the picker, and a market sync without a quote keeps the field and shows the service text', async () => {
    vi.spyOn(api.gmp, 'syncOne').mockResolvedValue({ updated: false, newGmp: undefined, message: '<b>No quote</b> for WAKEFIT' });
    render(<GmpPage {...props} />);
    await userEvent.click(await screen.findByRole('tab', { name: 'Upcoming IPO (0)' }));
    await userEvent.click(screen.getByRole('button', { name: 'Select IPO' }));
    expect(screen.getByText('No IPOs in this category.')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('tab', { name: 'Open IPO (1)' }));
    await userEvent.click(screen.getByRole('button', { name: 'Select IPO' }));
    await userEvent.type(screen.getByRole('searchbox', { name: 'Search IPOs' }), 'zzz');
    expect(screen.getByText('No IPOs match your search.')).toBeInTheDocument();
    await userEvent.clear(screen.getByRole('searchbox', { name: 'Search IPOs' }));
    await userEvent.type(screen.getByRole('searchbox', { name: 'Search IPOs' }), 'wake');
    await userEvent.click(screen.getByRole('radio', { name: 'Wakefit Innovations (WAKEFIT)' }));
    await userEvent.type(screen.getByRole('spinbutton', { name: /^GMP Price/ }), '12');
    await userEvent.click(screen.getByRole('button', { name: 'Sync from Market' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('<b>No quote</b> for WAKEFIT');
    expect(screen.getByRole('spinbutton', { name: /^GMP Price/ })).toHaveValue(12);
  });
});
