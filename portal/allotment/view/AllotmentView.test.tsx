import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { expect, it } from 'vitest';
import { envelope } from '../../core/api/testing/records';
import { serviceFake, type FakeReply } from '../../core/api/testing/serviceFake';
import { signIn } from '../../core/api/testing/tokens';
import '../api';
import { AllotmentView } from './AllotmentView';

it('opens the first check of an IPO on its spinner, never for a moment on an empty result list', async () => {
  signIn({ sub: '5', exp: 4_102_444_800 }, '9000000002');
  let answerPans: (reply: FakeReply) => void = () => undefined;
  serviceFake({
    'GET Allotment/ipos-with-allotment-out': { body: envelope([{ symbol: 'ACME', name: 'Acme Ltd' }]) },
    'GET Allotment/pans': () =>
      new Promise<FakeReply>((resolve) => {
        answerPans = resolve;
      }),
  });
  render(<AllotmentView />);
  await userEvent.click(await screen.findByRole('button', { name: /Select IPO/ }));

  // Every element the choice adds, even one a later commit of the same step takes away again.
  const added: string[] = [];
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node instanceof Element) added.push(node.className, node.textContent);
      }
    }
  });
  observer.observe(document.body, { childList: true, subtree: true });
  await userEvent.click(screen.getByRole('radio', { name: 'Acme Ltd (ACME)' }));
  expect(await screen.findByText(/Checking allotments/)).toBeInTheDocument();
  observer.disconnect();

  expect(added.filter((text) => /allot-manual|No applications found|allot-select-bar/.test(text))).toEqual([]);
  answerPans({ body: envelope([]) });
  expect(await screen.findByRole('region', { name: 'Check Allotment for Another PAN' })).toBeInTheDocument();
});
