import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { envelope, ipoList, ipoRecord } from '../../core/api/testing/records';
import { serviceFake, type ServiceFake } from '../../core/api/testing/serviceFake';
import { signIn } from '../../core/api/testing/tokens';
import { readIpoRecord, toIpoCard } from '../../ipo';
import '../api';
import { ApplyForm } from './ApplyForm';

const future = (days: number) => new Date(Date.now() + days * 86_400_000).toISOString().slice(0, 10);
const past = (days: number) => new Date(Date.now() - days * 86_400_000).toISOString().slice(0, 10);
const open = (overrides: Record<string, unknown> = {}) =>
  ipoRecord({ ipoId: 21, symbol: 'OPENCO', name: 'Open Co', biddingStartDate: past(1), biddingEndDate: future(2), ...overrides });
const account = (id: number, pan: string) => ({ id, fullName: 'Asha Rao', pan, depositoryType: 'CDSL', clientId: `120816000000000${id}`, upi: 'asha@ybl', isDefault: true });

let service: ServiceFake;

function start(records: Record<string, unknown>[]) {
  service = serviceFake({
    'GET ipo/CurrentUpcomingIPO': { body: ipoList(records) },
    'GET Applicants': { body: envelope([account(1, 'ABCPA1234K')]) },
    'GET Applicants/ipo/:id': { body: envelope({ applicants: [] }) },
    'POST Bids': { body: envelope([]) },
  });
}

beforeEach(() => {
  signIn({ sub: '7' });
});

describe('the application form refuses what the exchange would refuse', { timeout: 30_000 }, () => {
  it('an IPO that is not open is named as such and cannot be submitted', async () => {
    start([open()]);
    const upcoming = toIpoCard(readIpoRecord(ipoRecord({ ipoId: 22, symbol: 'LATER', isin: 'INE0LATER011', name: 'Later Ltd', status: 'Upcoming', biddingStartDate: future(5), biddingEndDate: future(7) })), 0);
    render(<ApplyForm ipoData={upcoming} onBack={vi.fn()} />);
    expect(await screen.findByText(/Later Ltd is not open for bidding right now \(upcoming\)/)).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Submit' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('a single retail lot above ₹2,00,000 offers only the hint and chooses nothing', async () => {
    start([open({ lotSize: 100, minBidQuantity: 100, minPrice: 2400, maxPrice: 2500 })]);
    const user = userEvent.setup();
    render(<ApplyForm ipoData={null} onBack={vi.fn()} />);
    await user.selectOptions(await screen.findByLabelText(/Select IPO/), 'INE0ACME0101');
    await user.selectOptions(screen.getByLabelText(/Select Category/), 'Retail (10000 to 2 lakh)');
    expect(screen.getByRole('option', { name: 'No valid lots available for this category' })).toBeTruthy();
    expect((screen.getByLabelText(/Lot \*/) as HTMLSelectElement).value).toBe('');
    expect((screen.getByPlaceholderText('Total quantity') as HTMLInputElement).value).toBe('');
  });

  it('a price with paise is refused before anything is sent', async () => {
    start([open({ lotSize: 10, minBidQuantity: 10, minPrice: 100, maxPrice: 105 })]);
    const user = userEvent.setup();
    render(<ApplyForm ipoData={null} onBack={vi.fn()} />);
    await user.selectOptions(await screen.findByLabelText(/Select IPO/), 'INE0ACME0101');
    await user.selectOptions(screen.getByLabelText(/Select Category/), 'Retail (10000 to 2 lakh)');
    await user.click(screen.getByRole('checkbox', { name: /Bid at Cut-off Price/ }));
    const price = screen.getByRole('spinbutton', { name: 'Bid Price' });
    await user.clear(price);
    await user.type(price, '102.5');
    await user.click(await screen.findByRole('checkbox', { name: 'Select Asha Rao' }));
    await user.click(screen.getByRole('checkbox', { name: /I confirm that I have reviewed/ }));
    await user.click(screen.getByRole('button', { name: 'Submit' }));
    expect(await screen.findByText('Invalid Bid Price')).toBeTruthy();
    expect(service.callsTo('POST Bids')).toHaveLength(0);
  });
});

describe('the account table', { timeout: 30_000 }, () => {
  // A page of rows follows the keystroke in its own render; every row at once ("All") follows it deferred.
  it.each([
    ['25', '25'],
    ['All', '0'],
  ])('narrows to the accounts a search matches (%s rows per page)', async (_label, size) => {
    service = serviceFake({
      'GET ipo/CurrentUpcomingIPO': { body: ipoList([open()]) },
      'GET Applicants': { body: envelope([account(1, 'ABCPA1234K'), { ...account(2, 'ABCPB1234K'), fullName: 'Meera Iyer', upi: 'meera@ybl' }]) },
      'GET Applicants/ipo/:id': { body: envelope({ applicants: [] }) },
    });
    const user = userEvent.setup();
    render(<ApplyForm ipoData={null} onBack={vi.fn()} />);
    await user.selectOptions(await screen.findByLabelText(/Select IPO/), 'INE0ACME0101');
    await user.selectOptions(screen.getByLabelText(/Select Category/), 'Retail (10000 to 2 lakh)');
    await screen.findByRole('checkbox', { name: 'Select Asha Rao' });
    await user.selectOptions(screen.getByLabelText(/Rows per page/), size);
    await user.type(screen.getByRole('searchbox', { name: 'Search accounts' }), 'MEERA');
    await waitFor(() => expect(screen.queryByRole('checkbox', { name: 'Select Asha Rao' })).toBeNull());
    expect(screen.getByRole('checkbox', { name: 'Select Meera Iyer' })).toBeTruthy();
    expect(screen.getByText(/1 matching accounts/)).toBeTruthy();
  });
});
